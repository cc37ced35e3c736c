#include "app/cli_pdf.h"

#include "app/cli_common.h"
#include "support/convert.h"
#include "ui/common/reportexport.h"
#include "ui/main/depositreport.h"

#include <QApplication>

namespace app {

int WritePdf(const QString &path, const ui::PrintableReport &report) {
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
    return WritePdf(path, ui::DepositReportPage(input));
}

} // namespace app
