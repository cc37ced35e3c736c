// zinsora --report FILE --chart OUT: the balance chart drawn into a file with no display at all.
#include "common/cli_run.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <vector>

namespace {

using clitest::Output;

class CliChartTest : public clitest::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        file = dir.filePath(QStringLiteral("вклад.zsr"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(support::EncodeCp1251(QStringLiteral(
            "Interval=1\r\nPeriod=3\r\nProcent=11,25\r\nProlong=\r\nDop=\r\nNo=\r\nRound=11011\r\n"
            "[Приход]\r\n15.01.2025 100000\r\n10.03.2025 25000\r\n[Расход]\r\n20.11.2025 30000\r\n")));
    }

    // No display of any kind: the chart must not need one.
    Output run(QStringList args) {
        clitest::RunOptions options;
        options.withDisplay = false;
        args.prepend(file);
        args.prepend(QStringLiteral("--report"));
        args << QStringLiteral("--now") << QStringLiteral("01.06.2026");
        return runWith(args, options);
    }

    QString file;
};

TEST_F(CliChartTest, PngOfTheAskedSizeAndTheReportUnchanged) {
    const Output plain = run({});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    struct Case {
        QStringList args;
        QSize size;
    };
    const Case cases[] = {
        {{QStringLiteral("--chart"), dir.filePath(QStringLiteral("график.png"))}, QSize(1200, 700)},
        {{QStringLiteral("--chart=") + dir.filePath(QStringLiteral("малый.PNG")),
          QStringLiteral("--chart-size"), QStringLiteral("640x480")},
         QSize(640, 480)},
    };
    for (const Case &c : cases) {
        const Output o = run(c.args);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, plain.out); // the chart comes beside the usual output
        const QString path = c.args.size() == 2 ? c.args[1] : c.args[0].mid(8);
        EXPECT_EQ(QImage(path, "PNG").size(), c.size) << path.toStdString();
    }
}

TEST_F(CliChartTest, SvgIsXmlWithTheSeries) {
    const QString svg = dir.filePath(QStringLiteral("график.svg"));
    const Output o = run({QStringLiteral("--json"), QStringLiteral("--chart"), svg});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("{\"records\":")));
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    int lines = 0;
    QStringList texts;
    QStringList strokes; // the stroke of the group each polyline is drawn in
    std::vector<QString> groupStroke{QString()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("svg")) {
                EXPECT_EQ(xml.attributes().value(QLatin1String("viewBox")).toString(),
                          QStringLiteral("0 0 1200 700"));
            }
            if (xml.name() == QLatin1String("g"))
                groupStroke.push_back(xml.attributes().value(QLatin1String("stroke")).toString());
            if (xml.name() == QLatin1String("polyline")) {
                ++lines;
                strokes << groupStroke.back();
            }
            if (xml.name() == QLatin1String("text"))
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            groupStroke.pop_back();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(lines, 20);
    // The balance and the interest lines in their own colours, and the legend's names.
    EXPECT_TRUE(strokes.contains(QStringLiteral("#1f5fa8")));
    // The interest is dashed (told apart in grey print too): drawn as paths in its colour.
    QFile whole(svg);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_TRUE(whole.readAll().contains("stroke=\"#e07b00\""));
    // Months by name over a range of years, round amounts with the rouble sign (the no-break spaces
    // read as spaces once simplified).
    for (const char *name :
         {"Остаток", "Начисленные проценты", "Пополнения", "Снятия", "янв 2026", "20 000 ₽"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(name))) << name << " " << texts.join(u'|').toStdString();
}

TEST_F(CliChartTest, Errors) {
    const QString png = dir.filePath(QStringLiteral("график.png"));
    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {{QStringLiteral("--chart"), dir.filePath(QStringLiteral("график.jpg"))},
         2,
         "неизвестный формат графика"},
        {{QStringLiteral("--chart"), dir.filePath(QStringLiteral("график"))},
         2,
         "неизвестный формат графика"},
        {{QStringLiteral("--chart"), png, QStringLiteral("--chart-size"), QStringLiteral("1200")},
         2,
         "неверный размер графика \"1200\""},
        {{QStringLiteral("--chart"), png, QStringLiteral("--chart-size"), QStringLiteral("50x50")},
         2,
         "неверный размер графика"},
        {{QStringLiteral("--chart"), png, QStringLiteral("--chart-size"), QStringLiteral("99999x700")},
         2,
         "неверный размер графика"},
        {{QStringLiteral("--chart-size"), QStringLiteral("800x600")},
         2,
         "--chart-size задается вместе с --chart"},
        {{QStringLiteral("--chart"), dir.filePath(QStringLiteral("нет/график.png"))},
         1,
         "Не удалось записать файл"},
    };
    for (const Case &c : cases) {
        const Output o = run(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.message))) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty()) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(png));
    }
}

} // namespace

namespace {

// The first page count a PDF states ("/Count N"), 0 when there is none.
int PdfPages(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF"))
        return 0;
    const qsizetype at = pdf.indexOf("/Count ");
    return at < 0 ? 0 : pdf.mid(at + 7, 6).split(' ').first().split('\n').first().toInt();
}

} // namespace

// --pdf writes the printed report of --report and of --loan without a display, beside the usual
// output; a file that cannot be written gives status 1, a missing name status 2.
TEST_F(CliChartTest, PdfReportsOfTheDepositAndTheLoan) {
    const Output plain = run({});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const QString deposit = dir.filePath(QStringLiteral("отчет.pdf"));
    const Output o = run({QStringLiteral("--pdf"), deposit});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, plain.out);
    EXPECT_GE(PdfPages(deposit), 2);

    clitest::RunOptions options;
    options.withDisplay = false;
    const QString loan = dir.filePath(QStringLiteral("кредит.pdf"));
    const QStringList loanArgs{
        QStringLiteral("--loan"),     QStringLiteral("--rate"),  QStringLiteral("12"),
        QStringLiteral("--per-year"), QStringLiteral("12"),      QStringLiteral("--payments"),
        QStringLiteral("360"),        QStringLiteral("--start"), QStringLiteral("15.01.2025"),
        QStringLiteral("--months"),   QStringLiteral("360"),     QStringLiteral("--amount"),
        QStringLiteral("5000000")};
    const Output l = runWith(loanArgs + QStringList{QStringLiteral("--pdf"), loan}, options);
    ASSERT_EQ(l.exitCode, 0) << l.err.toStdString();
    EXPECT_GE(PdfPages(loan), 5); // 360 payments do not fit on a few pages
    EXPECT_EQ(l.out, runWith(loanArgs, options).out);

    const Output failed = run({QStringLiteral("--pdf"), dir.filePath(QStringLiteral("нет/отчет.pdf"))});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("отчет.pdf"))) << failed.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--pdf")}).exitCode, 2);
}
