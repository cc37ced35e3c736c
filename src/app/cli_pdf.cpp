#include "app/cli_pdf.h"

#include "app/cli_common.h"
#include "support/convert.h"
#include "ui/common/reportexport.h"
#include "ui/loan/loanreport.h"
#include "ui/main/depositreport.h"

#include <QApplication>

namespace app {

namespace {

int Written(const QString &path, const ui::PrintableReport &report) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        WriteText(stderr, QStringLiteral("zinsora: отчет PDF пишется только программой zinsora\n"));
        return 1;
    }
    QString error;
    if (!ui::WriteReportPdf(path, report, &error)) {
        return WriteErrorLine(QStringLiteral("zinsora: ") + error, 1);
    }
    return 0;
}

} // namespace

QCommandLineOption PdfOption() {
    return QCommandLineOption(QStringLiteral("pdf"),
                              QStringLiteral("записать отчет для печати в файл PDF, как его печатает окно;\n"
                                             "окно и дисплей не нужны, остальной вывод не меняется"),
                              QStringLiteral("ФАЙЛ.pdf"));
}

int WriteDepositPdf(const QString &path, const QString &calcFileName, const deposit::DepositReport &report) {
    ui::DepositReportInput input;
    input.title = ui::DepositReportTitle(calcFileName);
    input.computedOn = support::DateToText(support::NowDateTime());
    input.report = report;
    return Written(path, ui::DepositReportPage(input));
}

int WriteLoanPdf(const QString &path, const calculators::LoanTexts &texts, bool replay,
                 const calculators::LoanRequest &request, const calculators::LoanResult &result) {
    ui::LoanReportInput input;
    input.texts = texts;
    input.replay = replay;
    input.kindText = replay ? QStringLiteral("с учетом данных \"Приход\" и \"Расход\"")
                     : request.kind == calculators::LoanKind::Differentiated
                         ? QStringLiteral("дифференцированные")
                         : QStringLiteral("аннуитетные");
    input.extras = request.extras;
    input.result = &result;
    return Written(path, ui::LoanReport(input));
}

} // namespace app
