#include "app/cli_xlsx.h"

#include "app/cli_common.h"
#include "calculators/loanworkbook.h"
#include "deposit/depositworkbook.h"
#include "deposit/portfolioworkbook.h"
#include "support/dates.h"

#include <cmath>

namespace app {

QCommandLineOption XlsxOption() {
    return QCommandLineOption(QStringLiteral("xlsx"),
                              QStringLiteral("записать отчет в книгу Excel: исходные данные и таблицы\n"
                                             "числами и датами; остальной вывод не меняется"),
                              QStringLiteral("ФАЙЛ.xlsx"));
}

int WriteDepositXlsx(const QString &path, const deposit::DepositReport &report) {
    const auto today = deposit::DayNumber(std::floor(support::NowDateTime()));
    QString error;
    if (!deposit::WriteDepositWorkbook(report, path, &error, today))
        return NamedFailure(error);
    return 0;
}

int WriteLoanXlsx(const QString &path, const calculators::LoanReport &report) {
    QString error;
    if (!calculators::WriteLoanWorkbook(report, path, &error))
        return NamedFailure(error);
    return 0;
}

int WritePortfolioXlsx(const QString &path, const deposit::PortfolioReport &report) {
    QString error;
    if (!deposit::WritePortfolioWorkbook(report, path, &error))
        return NamedFailure(error);
    return 0;
}

} // namespace app
