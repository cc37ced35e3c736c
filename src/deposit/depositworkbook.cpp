#include "deposit/depositworkbook.h"

namespace deposit {

namespace {

using support::CellKind;
using support::Sheet;
using support::SheetCell;

// The entry lines of a list as running text ("01.01.2024 10000; ..."), or "нет".
QString EntriesText(const EntryList &lines) {
    QStringList shown;
    for (const QString &line : lines)
        if (!line.simplified().isEmpty())
            shown << line.simplified();
    return shown.isEmpty() ? QStringLiteral("нет") : shown.join(QStringLiteral("; "));
}

SheetCell RateCell(const std::optional<double> &rate) {
    return rate ? SheetCell::Percent(*rate) : SheetCell::Text(QStringLiteral("—"));
}

Sheet InputSheet(const DepositReport &report, DayNumber computedOn) {
    Sheet sheet;
    sheet.name = QStringLiteral("Вклад");
    sheet.headings = {QStringLiteral("Исходные данные"), QStringLiteral("Значение")};
    for (const ReportInputLine &line : report.inputLines())
        sheet.add({SheetCell::Text(line.label), SheetCell::Text(line.value)});
    if (computedOn != 0)
        sheet.add({SheetCell::Text(QStringLiteral("Вычислен")), SheetCell::Date(computedOn)});
    sheet.add({SheetCell::Text(QStringLiteral("Приход")), SheetCell::Text(EntriesText(report.deposits))});
    sheet.add({SheetCell::Text(QStringLiteral("Расход")), SheetCell::Text(EntriesText(report.withdrawals))});
    sheet.add({SheetCell::Text(QStringLiteral("Эффективная ставка, % годовых")),
               RateCell(report.summary.effectiveRate)});
    if (report.summary.taxed)
        sheet.add({SheetCell::Text(QStringLiteral("Эффективная ставка после налога, % годовых")),
                   RateCell(report.summary.effectiveRateAfterTax)});
    return sheet;
}

Sheet YearSheet(const DepositReport &report) {
    const std::vector<QStringList> rows = report.yearRows(AmountForm::Plain);
    // The year, then amounts.
    std::vector<CellKind> kinds(size_t(rows.front().size()), CellKind::Money);
    kinds.front() = CellKind::Integer;
    Sheet sheet = support::SheetFromTexts(QStringLiteral("По годам"), rows, kinds);
    // The totals row in bold.
    if (!sheet.rows.empty())
        for (SheetCell &cell : sheet.rows.back())
            cell.bold = true;
    sheet.notes << report.rateLine();
    if (!report.insuranceNote.isEmpty())
        sheet.notes << report.insuranceNote;
    sheet.notes << report.notes();
    return sheet;
}

} // namespace

std::vector<support::Sheet> DepositWorkbookSheets(const DepositReport &report, DayNumber computedOn) {
    std::vector<Sheet> sheets;
    sheets.push_back(InputSheet(report, computedOn));
    sheets.push_back(
        support::SheetFromTexts(QStringLiteral("Операции"), report.recordRows(AmountForm::Plain),
                                {CellKind::Date, CellKind::Text, CellKind::Money, CellKind::Money}));
    sheets.push_back(YearSheet(report));
    return sheets;
}

bool WriteDepositWorkbook(const DepositReport &report, const QString &path, QString *error,
                          DayNumber computedOn) {
    return support::WriteWorkbook(path, DepositWorkbookSheets(report, computedOn), error);
}

} // namespace deposit
