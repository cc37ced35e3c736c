// The table of a PDF statement rebuilt from the words of its pages, then read as every statement.
//
// Input: words, each made of six bytes and its text: the page (0-3), x and y (0-765 points), width
// (0-255), height (0-15; 0 is a word no reader gives), and a text: one of the words statements are
// made of (headings, dates, amounts, page numbers) or, for a byte of 0xF0 and above, that many
// bytes of the input as UTF-8. Every execution checks that the table has a line number for each
// row, counted 1, 2, 3...; that its heading row and columns lie within its rows; and that reading
// it keeps what the reader promises (valid dates, amounts below 10^15 roubles, lines of the table).
#include "fuzz_util.h"

#include "deposit/statementpdf.h"

using namespace deposit;

namespace {

const char16_t *const kWords[] = {
    u"Дата",
    u"операции",
    u"Сумма",
    u"Остаток",
    u"Баланс",
    u"Приход",
    u"Расход",
    u"Описание",
    u"Назначение",
    u"15.01.2024",
    u"29.02.2024 10:30",
    u"10:30",
    u"+1 234,56",
    u"\u221210,00",
    u"1\u00A0000,00",
    u"-5,00",
    u"Страница",
    u"1",
    u"из",
    u"2",
    u"Итого",
    u"Капитализация",
    u"процентов",
    u"Выплата",
    u"Сумма вклада: 100 000,00",
    u"стр. 3",
    u"- 4 -",
    u"31.02.2024",
    u"",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 32 * 1024)
        return 0;
    fuzz::Reader in(data, size);
    std::vector<StatementTextBox> boxes;
    while (in.restSize() >= 7) {
        StatementTextBox b;
        b.page = in.byte() % 4;
        b.x = in.byte() * 3.0;
        b.y = in.byte() * 3.0;
        b.width = in.byte();
        b.height = in.byte() % 16;
        const std::uint8_t w = in.byte();
        if (w >= 0xF0) {
            const size_t n = std::min<size_t>(w - 0xEF, in.restSize());
            b.text = QString::fromUtf8(reinterpret_cast<const char *>(in.rest()), qsizetype(n));
            for (size_t i = 0; i < n; ++i)
                in.byte();
        } else {
            b.text = QString::fromUtf16(kWords[w % (sizeof kWords / sizeof kWords[0])]);
        }
        boxes.push_back(std::move(b));
    }
    const StatementTable t = StatementTableFromTextBoxes(boxes);
    FUZZ_CHECK(t.rows.size() == t.lines.size());
    for (size_t i = 0; i < t.lines.size(); ++i)
        FUZZ_CHECK(t.lines[i] == int(i) + 1);
    FUZZ_CHECK(t.headingRow >= -1 && t.headingRow < int(t.rows.size()));
    const Statement s = ReadStatementTable(t);
    const int rows = int(t.rows.size());
    for (const StatementRow &r : s.rows) {
        FUZZ_CHECK(r.day >= FirstDayNumber && r.day <= LastDayNumber && r.day != 0);
        FUZZ_CHECK(r.kopecks >= 0 && r.kopecks < 100'000'000'000'000'000LL);
        FUZZ_CHECK(r.line > t.headingRow && r.line <= rows);
    }
    for (const StatementProblem &p : s.problems)
        FUZZ_CHECK(p.line >= 1 && p.line <= rows && !p.reason.isEmpty());
    return 0;
}
