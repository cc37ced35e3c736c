/*
 * Turns a PortfolioReport into the tables and notes its outputs show. Each *Rows function returns
 * a header row followed by one row per deposit, year, bank or calendar event, with amounts as
 * grouped or plain kopeck text according to the AmountForm. The *Notes functions give sentence
 * lines. AlignedTable pads rows into fixed-width columns, and PortfolioText joins the sections in
 * order: deposits, years, rate, shares and tax, insurance, calendar. Every function here only
 * reads the report.
 */
#include "deposit/portfolioreport.h"

#include "support/convert.h"

#include <QFileInfo>

#include <algorithm>

namespace deposit {

namespace {

QString Money(qint64 kopecks, AmountForm form) {
    return form == AmountForm::Grouped ? support::GroupedKopecksText(kopecks) : support::KopecksText(kopecks);
}

QString DateOrDash(DayNumber day, bool known) {
    return known ? support::DateToText(day) : QStringLiteral("—");
}

} // namespace

// An out-of-range index gives an empty name; otherwise the bank is joined with the file's last
// path component, such as "Сбер, сбер.zsr".
QString PortfolioDepositName(const PortfolioReport &report, size_t deposit) {
    if (deposit >= report.deposits.size())
        return {};
    const PortfolioDeposit &d = report.deposits[deposit];
    return QStringLiteral("%1, %2").arg(d.bank, QFileInfo(d.file).fileName());
}

std::vector<QStringList> PortfolioDepositRows(const PortfolioReport &report, AmountForm form) {
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Строка"), QStringLiteral("Банк"), QStringLiteral("Файл"),
                    QStringLiteral("Начало"), QStringLiteral("Окончание"), QStringLiteral("Внесено"),
                    QStringLiteral("Снято"), QStringLiteral("Проценты"), QStringLiteral("Выплачено"),
                    QStringLiteral("Остаток в конце")});
    for (const PortfolioDeposit &d : report.deposits) {
        // A member with no line number (0) shows "—" in the Строка column.
        QStringList row{d.line > 0 ? QString::number(d.line) : QStringLiteral("—"), d.bank, d.file};
        // An uncomputed deposit puts its error in the Начало column and pads with empty cells up
        // to the header's ten columns.
        if (!d.computed()) {
            row << QStringLiteral("не вычислен: ") + d.error;
            while (row.size() < 10)
                row << QString();
            rows.push_back(row);
            continue;
        }
        const DepositSummary &s = d.summary;
        row << support::DateToText(d.firstDay) << support::DateToText(d.lastDay) << Money(s.deposits, form)
            << Money(s.withdrawals, form) << Money(s.interest, form) << Money(s.paidOut, form)
            << Money(d.finalBalance, form);
        rows.push_back(row);
    }
    return rows;
}

std::vector<QStringList> PortfolioYearRows(const PortfolioReport &report, AmountForm form) {
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Год"), QStringLiteral("Пополнения"), QStringLiteral("Снятия"),
                    QStringLiteral("Проценты"), QStringLiteral("Выплачено процентов"),
                    QStringLiteral("Остаток на конец"), QStringLiteral("Необлагаемая сумма"),
                    QStringLiteral("Облагается"), QStringLiteral("Налог"),
                    QStringLiteral("Проценты после налога"), QStringLiteral("Уплатить до")});
    for (const PortfolioYear &y : report.years)
        rows.push_back({QString::number(y.year), Money(y.deposits, form), Money(y.withdrawals, form),
                        Money(y.interest, form), Money(y.paidOut, form), Money(y.closing, form),
                        Money(y.tax.allowance, form), Money(y.tax.taxed, form), Money(y.tax.taxKopecks, form),
                        Money(y.afterTax, form), DateOrDash(y.taxDue, y.tax.taxKopecks > 0)});
    const PortfolioTotals &t = report.totals;
    // The totals row takes the last year's closing balance, because closing is a balance, not a
    // sum over years; with no years it is 0. The allowance and taxed columns stay empty.
    rows.push_back({QStringLiteral("Итого"), Money(t.deposits, form), Money(t.withdrawals, form),
                    Money(t.interest, form), Money(t.paidOut, form),
                    Money(report.years.empty() ? 0 : report.years.back().closing, form), QString(), QString(),
                    Money(t.tax, form), Money(t.afterTax, form), QString()});
    return rows;
}

std::vector<QStringList> PortfolioBankRows(const PortfolioReport &report, AmountForm form) {
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Банк"), QStringLiteral("Вкладов"), QStringLiteral("Остаток сегодня"),
                    QStringLiteral("Страховая сумма"), QStringLiteral("Превышение с"),
                    QStringLiteral("Наибольшее превышение"), QStringLiteral("День")});
    for (const BankInsurance &b : report.banks) {
        // Unless the sum ever went above the limit, the excess columns show dashes; the balance
        // today comes from balanceOn at report.today.
        const bool over = b.overFrom.has_value();
        rows.push_back({b.bank, QString::number(b.deposits.size()), Money(b.balanceOn(report.today), form),
                        Money(b.limit, form), DateOrDash(over ? *b.overFrom : 0, over),
                        over ? Money(b.maxOver, form) : QStringLiteral("—"), DateOrDash(b.maxOverDay, over)});
    }
    return rows;
}

std::vector<QStringList> PortfolioCalendarRows(const PortfolioReport &report, AmountForm form) {
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Дата"), QStringLiteral("Банк"), QStringLiteral("Файл"),
                    QStringLiteral("Событие"), QStringLiteral("Сумма")});
    for (const CalendarEvent &e : report.calendar) {
        // The index is not checked here, so each event's deposit must lie within report.deposits.
        const PortfolioDeposit &d = report.deposits[e.deposit];
        QString what = CalendarKindName(e.kind);
        // Only a prolongation gets its new rate appended, with four decimals.
        if (e.kind == CalendarKind::Prolongation)
            what += QStringLiteral(" под %1 %").arg(support::PercentText(e.rate, 4));
        rows.push_back({support::DateToText(e.day), d.bank, d.file, what, Money(e.amount, form)});
    }
    return rows;
}

QStringList PortfolioShareNotes(const PortfolioReport &report) {
    QStringList notes;
    for (const PortfolioYear &y : report.years) {
        // Years without shares are skipped; each deposit's part reads "name — percent % (amount
        // ₽)", with the percent to one decimal, and the parts are joined by "; ".
        if (y.shares.empty())
            continue;
        QStringList parts;
        for (const PortfolioShare &s : y.shares)
            parts << QStringLiteral("%1 — %2 % (%3 ₽)")
                         .arg(PortfolioDepositName(report, s.deposit), support::PercentText(s.percent, 1),
                              support::GroupedKopecksText(s.interest));
        notes << QString::number(y.year) + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    }
    return notes;
}

QStringList PortfolioTaxNotes(const PortfolioReport &report) {
    QStringList notes;
    for (const PortfolioYear &y : report.years) {
        // A year whose explanation is empty is dropped; the due date is appended only when the tax
        // is positive.
        const QString text = TaxExplanation(y.year, y.tax);
        if (text.isEmpty())
            continue;
        notes << (y.tax.taxKopecks > 0
                      ? text + QStringLiteral("; уплатить до %1").arg(support::DateToText(y.taxDue))
                      : text);
    }
    return notes;
}

QStringList PortfolioInsuranceNotes(const PortfolioReport &report) {
    QStringList notes;
    for (const BankInsurance &b : report.banks)
        if (const QString text = b.message(); !text.isEmpty())
            notes << text;
    // The single reassuring line appears only when there are banks and none of them has a message;
    // with no banks the list stays empty.
    if (notes.isEmpty() && !report.banks.empty())
        notes << QStringLiteral("Вклады каждого банка не превышают ") +
                     QStringLiteral("страховую сумму %1 ₽")
                         .arg(support::GroupedKopecksText(report.tax.insuranceLimit, true));
    return notes;
}

QString PortfolioRateLine(const PortfolioReport &report) {
    return QStringLiteral("Эффективная ставка всех вкладов: %1 % годовых, ")
               .arg(support::RateText(report.totals.effectiveRate)) +
           QStringLiteral("после налога %1 % годовых")
               .arg(support::RateText(report.totals.effectiveRateAfterTax));
}

// Each width is the longest cell of that column over all rows, header included, and the list grows
// as longer rows appear. Columns before leftColumns are left-aligned, the rest right-aligned, with
// two spaces between them.
QString AlignedTable(const std::vector<QStringList> &rows, int leftColumns) {
    std::vector<qsizetype> widths;
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (size_t(c) >= widths.size())
                widths.push_back(0);
            widths[size_t(c)] = std::max(widths[size_t(c)], row[c].size());
        }
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            line += c < leftColumns ? row[c].leftJustified(widths[size_t(c)])
                                    : row[c].rightJustified(widths[size_t(c)]);
        }
        // The padding of a left-aligned or empty last cell would leave spaces at the end, so they
        // are cut.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}

QString PortfolioText(const PortfolioReport &report) {
    QString text = QStringLiteral("Мои вклады");
    if (!report.fileName.isEmpty())
        text += QStringLiteral(": ") + report.fileName;
    text += QStringLiteral("\nНа дату: %1\n\nВклады:\n").arg(support::DateToText(report.today));
    // Line, bank and file stay left-aligned here; the calendar also keeps its event column left.
    text += AlignedTable(PortfolioDepositRows(report, AmountForm::Grouped), 3);
    text += QStringLiteral("\nПо годам (налог — по всем вкладам вместе):\n");
    text += AlignedTable(PortfolioYearRows(report, AmountForm::Grouped));
    text += u'\n' + PortfolioRateLine(report) + u'\n';
    // A section adds its heading and indented lines only when there are lines, so the share and
    // tax headings vanish when their lists are empty; the insurance heading is always written.
    const auto section = [&text](const QString &heading, const QStringList &lines) {
        if (lines.isEmpty())
            return;
        text += u'\n' + heading + u'\n';
        for (const QString &line : lines)
            text += QStringLiteral("  ") + line + u'\n';
    };
    section(QStringLiteral("Откуда проценты года:"), PortfolioShareNotes(report));
    section(QStringLiteral("Налог:"), PortfolioTaxNotes(report));
    text += QStringLiteral("\nСтрахование вкладов по банкам:\n");
    text += AlignedTable(PortfolioBankRows(report, AmountForm::Grouped));
    for (const QString &line : PortfolioInsuranceNotes(report))
        text += line + u'\n';
    text += QStringLiteral("\nЧто предстоит с %1:\n").arg(support::DateToText(report.today));
    // An empty calendar prints "ничего" instead of a table with only its header.
    if (report.calendar.empty())
        text += QStringLiteral("ничего\n");
    else
        text += AlignedTable(PortfolioCalendarRows(report, AmountForm::Grouped), 4);
    return text;
}

} // namespace deposit
