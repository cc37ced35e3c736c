#include "calculators/loanworkbook.h"

namespace calculators {

namespace {

using support::CellKind;
using support::Sheet;
using support::SheetCell;

// A row of a name and its values: the values of a rate (a name with "%") as percents, the others
// as the text reads (amounts, counts, dates).
std::vector<SheetCell> NamedRow(const QStringList &row) {
    std::vector<SheetCell> cells{SheetCell::Text(row.value(0))};
    const bool rate = row.value(0).contains(u'%');
    for (qsizetype c = 1; c < row.size(); ++c)
        cells.push_back(support::CellFromText(row[c], rate ? CellKind::Percent : CellKind::Empty));
    return cells;
}

Sheet InputSheet(const LoanReport &report) {
    Sheet sheet;
    sheet.name = QStringLiteral("Кредит");
    sheet.headings = {QStringLiteral("Исходные данные"), QStringLiteral("Значение")};
    for (const QStringList &row : LoanInputTable(report).rows)
        sheet.add(NamedRow(row));
    return sheet;
}

Sheet ScheduleSheet(const LoanReport &report) {
    const LoanReportTable table = LoanScheduleTable(report, MoneyDigits::Plain);
    std::vector<QStringList> rows{table.headings};
    rows.insert(rows.end(), table.rows.begin(), table.rows.end());
    Sheet sheet = support::SheetFromTexts(
        QStringLiteral("График платежей"), rows,
        {CellKind::Date, CellKind::Money, CellKind::Money, CellKind::Money, CellKind::Money, CellKind::Text});
    // The totals row in bold.
    if (report.scheduled && !sheet.rows.empty())
        for (SheetCell &cell : sheet.rows.back())
            cell.bold = true;
    return sheet;
}

Sheet ExtrasSheet(const LoanReport &report) {
    const LoanReportTable table = LoanExtrasTable(report);
    std::vector<QStringList> rows{table.headings};
    rows.insert(rows.end(), table.rows.begin(), table.rows.end());
    return support::SheetFromTexts(QStringLiteral("Досрочные погашения"), rows,
                                   {CellKind::Date, CellKind::Money, CellKind::Text, CellKind::Text});
}

Sheet TotalsSheet(const LoanReport &report) {
    Sheet sheet;
    sheet.name = QStringLiteral("Итоги");
    std::vector<QStringList> rows = LoanTotalsRows(report.result, MoneyDigits::Plain);
    if (report.result.hasExtras && !rows.empty()) {
        // The heading row of the two loans compared.
        sheet.headings = rows.front();
        sheet.headings[0] = QStringLiteral("Показатель");
        rows.erase(rows.begin());
    } else {
        sheet.headings = {QStringLiteral("Показатель"), QStringLiteral("Значение")};
    }
    for (const QStringList &row : rows)
        sheet.add(NamedRow(row));
    if (const QString note = LoanDebtNote(report.result); !note.isEmpty())
        sheet.notes << note;
    return sheet;
}

} // namespace

std::vector<support::Sheet> LoanWorkbookSheets(const LoanReport &report) {
    std::vector<Sheet> sheets{InputSheet(report), ScheduleSheet(report)};
    if (!report.extras.isEmpty())
        sheets.push_back(ExtrasSheet(report));
    if (report.scheduled)
        sheets.push_back(TotalsSheet(report));
    return sheets;
}

bool WriteLoanWorkbook(const LoanReport &report, const QString &path, QString *error) {
    return support::WriteWorkbook(path, LoanWorkbookSheets(report), error);
}

} // namespace calculators
