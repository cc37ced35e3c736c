#include "ui/main/depositreport.h"

#include "support/convert.h"
#include "support/paths.h"
#include "ui/common/windowhelpers.h"
#include "ui/main/balancechart.h"
#include "ui/main/depositinsights.h"

namespace ui {

namespace {

// The entries of a settings list ("a|b|c"), or "нет".
QString ListText(const QStringList &items) {
    QStringList shown;
    for (const QString &item : items)
        if (!item.trimmed().isEmpty())
            shown << item.trimmed();
    return shown.isEmpty() ? QStringLiteral("нет") : shown.join(QStringLiteral("; "));
}

QString SettingsListText(const QString &joined) {
    return ListText(joined.split(u'|'));
}

// The switches that are on, as the settings dialog names them.
QString SwitchesText(const QString &flags) {
    QStringList on;
    if (deposit::SettingFlag(flags, 1))
        on << QStringLiteral("Использовать математическое округление процентов");
    if (deposit::SettingFlag(flags, 2))
        on << QStringLiteral("Обнуление процентов при начислении");
    const QString yearEnd =
        deposit::YearEndChoice(flags) == 2 ? QStringLiteral("01 января") : QStringLiteral("31 декабря");
    if (deposit::SettingFlag(flags, 3)) {
        QString split = QStringLiteral("Начислять проценты каждое ") + yearEnd;
        if (deposit::SettingFlag(flags, 4))
            split += QStringLiteral(" с учетом округления");
        on << split;
    }
    return on.isEmpty() ? QStringLiteral("нет") : on.join(QStringLiteral("; "));
}

QString Row(const QString &label, const QString &value) {
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(HtmlText(label), HtmlText(value));
}

// The entry lines of a list, compactly as running text: "Приход (3): 01.01.2024 10 000; ...".
QString EntriesParagraph(const QString &caption, const QStringList &lines) {
    QStringList shown;
    for (const QString &line : lines) {
        const QString entry = line.simplified();
        if (entry.isEmpty())
            continue;
        // The amount with its digits grouped, the date as it stands.
        shown << (entry.size() > 11 ? entry.left(11) + GroupedDigits(entry.mid(11)) : entry);
    }
    const QString text = shown.isEmpty() ? QStringLiteral("нет") : shown.join(QStringLiteral("; "));
    return QStringLiteral("<p style=\"font-size: 8pt\"><b>%1 (%2):</b> %3</p>")
        .arg(HtmlText(caption))
        .arg(shown.size())
        .arg(HtmlText(text));
}

std::vector<QStringList> GroupedRows(std::vector<QStringList> rows, const QList<int> &amountColumns) {
    for (QStringList &row : rows)
        for (const int c : amountColumns)
            if (c < row.size())
                row[c] = GroupedDigits(row[c]);
    return rows;
}

} // namespace

QString DepositReportTitle(const QString &calcFileName) {
    const QString name = support::FileNameOf(calcFileName, false);
    return name.isEmpty() ? QStringLiteral("Расчет вклада") : QStringLiteral("Расчет вклада «%1»").arg(name);
}

PrintableReport DepositReport(const DepositReportInput &in) {
    PrintableReport report;
    report.title = in.title;
    if (!in.run || in.run->records.empty())
        return report;

    // What was calculated: the fields and settings as a table of two columns, then the entry
    // lines of both lists as running text.
    const QStringList rates = in.settings.RateList.split(u'|');
    QString html = QStringLiteral("<h3>Исходные данные</h3><table>");
    html += Row(QStringLiteral("Ставка"), in.rateText.trimmed() + QStringLiteral(" % годовых"));
    html += Row(QStringLiteral("Начислять каждые"), in.intervalText.trimmed() + QStringLiteral(" мес."));
    html += Row(QStringLiteral("Вычислить на"), in.yearsText.trimmed() + QStringLiteral(" лет"));
    html += Row(QStringLiteral("Изменение процентов"), ListText(rates.mid(1)));
    html += Row(QStringLiteral("Пролонгация"), SettingsListText(in.settings.ProlongList));
    html += Row(QStringLiteral("Даты начисления процентов"), SettingsListText(in.settings.AccrualDateList));
    html +=
        Row(QStringLiteral("НЕ начислять проценты (даты)"), SettingsListText(in.settings.ExcludedDateList));
    html += Row(QStringLiteral("Настройки"), SwitchesText(in.settings.OptionFlags));
    html += Row(QStringLiteral("Вычислен"), in.computedOn);
    html += QStringLiteral("</table>");
    html += EntriesParagraph(QStringLiteral("Приход"), in.deposits);
    html += EntriesParagraph(QStringLiteral("Расход"), in.withdrawals);

    // The years, the effective rate and the notes.
    std::vector<QStringList> years = deposit::YearCsvRows(in.summary);
    // The tax column only while the tax is applied (its place follows the payout column).
    const qsizetype taxColumn = years.front().indexOf(QStringLiteral("Налог"));
    if (!in.taxApplied && taxColumn > 0)
        for (QStringList &row : years)
            if (row.size() > taxColumn)
                row.removeAt(taxColumn);
    const QStringList yearHeadings = years.front();
    years.erase(years.begin());
    QList<int> amounts;
    for (int c = 1; c < yearHeadings.size(); ++c)
        amounts << c;
    html += QStringLiteral("<h3>Итоги по годам</h3>");
    html += HtmlTable(yearHeadings, GroupedRows(std::move(years), amounts), amounts);
    html += QStringLiteral("<p><b>%1</b></p>").arg(HtmlText(YearlySummaryPanel::RateLine(in.summary)));
    if (in.summary.insurance)
        html += QStringLiteral("<p>%1</p>")
                    .arg(HtmlText(
                        deposit::InsuranceExcessText(*in.summary.insurance, in.summary.insuranceLimit)));
    QStringList notes = in.taxApplied ? deposit::TaxNotes(in.summary)
                                      : QStringList{QStringLiteral("Налог на проценты не учитывается")};
    if (in.summary.approximate)
        notes << QStringLiteral(
            "Суммы слишком велики для точного счета в копейках: показаны ближайшие значения");
    for (const QString &note : notes)
        html += QStringLiteral("<p>%1</p>").arg(HtmlText(note));

    // The chart, laid out at 2/5 of its pixels and drawn at 2.5x, so that its labels keep a
    // readable size on the page.
    const QSize chartSize(1600, 900);
    const QImage chart =
        in.chart ? in.chart(*in.run, chartSize) : RenderBalanceChart(*in.run, chartSize * 2 / 5, 2.5);
    if (!chart.isNull()) {
        report.images.append(chart);
        html += QStringLiteral("<h3>Остаток вклада</h3><p><img src=\"%1\"></p>").arg(ReportImageSource(0));
    }

    // The records.
    std::vector<QStringList> records = deposit::RecordCsvRows(*in.run);
    const QStringList recordHeadings = records.front();
    records.erase(records.begin());
    html += QStringLiteral("<h3>Записи</h3>");
    html += HtmlTable(recordHeadings, GroupedRows(std::move(records), {2, 3}), {2, 3});
    report.bodyHtml = html;
    return report;
}

} // namespace ui
