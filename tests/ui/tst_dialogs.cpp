// The message and input windows: button compaction and results, the layout rules, the input
// window's "OK" check, the number input, the plain message and the conversion error box.
#include "common/test_main.h"
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/glyphs.h"
#include "ui/common/inputdialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace ui;

namespace {

QList<QPushButton *> MessageButtons(QDialog *w) {
    QList<QPushButton *> out;
    for (int i = 1; i <= 3; ++i)
        if (auto *b = w->findChild<QPushButton *>(QStringLiteral("messageButton%1").arg(i)))
            out << b;
    return out;
}

QStringList Captions(const QList<QPushButton *> &buttons) {
    QStringList out;
    for (auto *b : buttons)
        out << b->text();
    return out;
}

struct MessageLayout {
    QSize client;
    QRect label;
    bool hasImage = false;
    bool imageHasPicture = false;
    QList<QRect> buttons;
    QString caption;
};

// Shows a message window, records its layout and closes it with the title-bar button.
MessageLayout Layout(const QString &text, const QString &b1, const QString &b2, const QString &b3,
                     DialogKind kind) {
    MessageLayout m;
    testing::PushModalScript([&](QDialog *w) {
        m.client = w->size();
        m.caption = w->windowTitle();
        m.label = w->findChild<QLabel *>(QStringLiteral("messageLabel"))->geometry();
        auto *image = w->findChild<QLabel *>(QStringLiteral("iconLabel"));
        m.hasImage = image != nullptr;
        m.imageHasPicture = image && !image->pixmap().isNull();
        for (auto *b : MessageButtons(w))
            m.buttons << b->geometry();
        w->close();
    });
    const DialogResult r = ShowDialog(QString(), text, b1, b2, b3, kind);
    // The test that measured the layout fails when closing the window gave anything but 0.
    if (r != DialogResult::Closed)
        QTest::qFail("closing the message window did not give 0", __FILE__, __LINE__);
    return m;
}

} // namespace

class TstDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() {
        testing::SetTestMode(true);
        testing::ResetModalTesting();
    }
    void cleanup() {
        QCOMPARE(testing::PendingScripts(), 0);
        QCOMPARE(testing::TakeUnexpected(), QStringList());
    }

    void caption_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        const QString title = support::AppTitle();
        QTest::newRow("empty") << QString() << title;
        QTest::newRow("plus") << QStringLiteral("+ввод числа") << title + QStringLiteral(": ввод числа");
        QTest::newRow("plus only") << QStringLiteral("+") << title + QStringLiteral(": ");
        QTest::newRow("other") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка");
        QTest::newRow("plus inside") << QStringLiteral("a+b") << QStringLiteral("a+b");
    }
    void caption() {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QCOMPARE(DialogCaption(text), caption);
    }

    void buttonsAndResults_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("press"); // index into shown
        QTest::newRow("only third") << QStringList{"", "", "Дальше"} << QStringList{"Дальше"} << 0;
        QTest::newRow("none") << QStringList{"", "", ""} << QStringList{"OK"} << 0;
        QTest::newRow("gap in middle") << QStringList{"А", "", "В"} << QStringList{"А", "В"} << 1;
        QTest::newRow("first empty") << QStringList{"", "Б", "В"} << QStringList{"Б", "В"} << 1;
        QTest::newRow("all three") << QStringList{"А", "Б", "В"} << QStringList{"А", "Б", "В"} << 2;
    }
    void buttonsAndResults() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, shown);
        QFETCH(int, press);
        QStringList seen;
        testing::PushModalScript([&](QDialog *w) {
            seen = Captions(MessageButtons(w));
            testing::ClickButton(w, shown.value(press));
        });
        const DialogResult r = ShowDialog(QStringLiteral("Заголовок"), QStringLiteral("Текст"), given[0],
                                          given[1], given[2], DialogKind::Information);
        QCOMPARE(seen, shown);
        QCOMPARE(int(r), press + 1); // First..Third
    }

    void wrappersAndClosing() {
        QString caption;
        QStringList seen;
        testing::PushModalScript([&](QDialog *w) {
            caption = w->windowTitle();
            seen = Captions(MessageButtons(w));
            w->close(); // the title-bar close button
        });
        QCOMPARE(AskYesNo(QStringLiteral("+вопрос"), QStringLiteral("Удалить?")), DialogResult::Closed);
        QCOMPARE(caption, support::AppTitle() + QStringLiteral(": вопрос"));
        QCOMPARE(seen, QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));

        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Нет")); });
        QCOMPARE(AskYesNo(QString(), QStringLiteral("Удалить?")), DialogResult::Second);
        // Enter presses the first (default) button.
        testing::PushModalScript([](QDialog *w) { QTest::keyClick(w, Qt::Key_Return); });
        QCOMPARE(AskYesNo(QString(), QStringLiteral("Удалить?")), DialogResult::First);

        testing::PushModalScript([&](QDialog *w) {
            seen = Captions(MessageButtons(w));
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        QCOMPARE(ShowError(QString(), QStringLiteral("Плохо")), DialogResult::First);
        QCOMPARE(seen, QStringList{QStringLiteral("OK")});
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("OK")); });
        QCOMPARE(ShowNotice(QString(), QStringLiteral("Готово")), DialogResult::First);
    }

    void widthAndHeight() {
        // A short text: the minimum width, and the button row under the icon area.
        const MessageLayout small = Layout(QStringLiteral("Да"), "OK", "", "", DialogKind::Information);
        QCOMPARE(small.caption, support::AppTitle());
        QCOMPARE(small.client.width(), 256);
        QCOMPARE(small.label.topLeft(), QPoint(48, 8));
        QVERIFY(small.hasImage && small.imageHasPicture);
        QCOMPARE(small.buttons.size(), 1);
        QCOMPARE(small.buttons[0].top(), std::max(48, small.label.bottom() + 1 + 8));
        QCOMPARE(small.client.height(), small.buttons[0].bottom() + 1 + 8);

        // A long text wraps at 600 pixels; the window is 48 + widest line + 8 wide.
        const QString word = QStringLiteral("процент ");
        const MessageLayout wide = Layout(word.repeated(200), "OK", "", "", DialogKind::Warning);
        QVERIFY(wide.label.width() <= 600);
        QVERIFY(wide.label.width() > 450);
        QVERIFY(wide.label.height() > 3 * QFontMetrics(QApplication::font()).height());
        QCOMPARE(wide.client.width(), 48 + wide.label.width() + 8);
        QCOMPARE(wide.buttons[0].top(), wide.label.bottom() + 1 + 8);

        // One endless word is broken too rather than widening the window past the wrap width.
        const MessageLayout word1 = Layout(QString(400, u'ж'), "OK", "", "", DialogKind::Error);
        QVERIFY(word1.label.width() <= 600);
        QCOMPARE(word1.client.width(), 48 + word1.label.width() + 8);

        // Long button captions widen the window rather than leaving it.
        const QString longCaption = QStringLiteral("Сохранить изменения и продолжить");
        const MessageLayout buttons =
            Layout(QStringLiteral("?"), QStringLiteral("Да"), longCaption, longCaption, DialogKind::Question);
        QCOMPARE(buttons.buttons.size(), 3);
        QVERIFY(buttons.buttons[0].left() >= 8);
        QVERIFY(buttons.buttons[2].right() + 1 <= buttons.client.width() - 8);
    }

    void buttonRow_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void buttonRow() {
        QFETCH(int, count);
        const QStringList b{"Да", count > 1 ? "Нет" : "", count > 2 ? "Отмена" : ""};
        const MessageLayout m = Layout(QStringLiteral("Вопрос"), b[0], b[1], b[2], DialogKind::Question);
        QCOMPARE(m.buttons.size(), count);
        const int w = m.buttons[0].width();
        QVERIFY(w >= 75);
        QVERIFY(m.buttons[0].height() >= 25);
        const int centred = (m.client.width() - w) / 2;
        QCOMPARE(m.buttons[0].left(), centred - (count - 1) * (w / 2 + 4));
        for (int i = 1; i < count; ++i) {
            QCOMPARE(m.buttons[i].left(), m.buttons[i - 1].right() + 1 + 8);
            QCOMPARE(m.buttons[i].top(), m.buttons[0].top());
        }
        if (w == 75 && count == 2)
            QCOMPARE(m.buttons[1].left() - m.buttons[0].left(), 83);
    }

    void plainAndOtherKinds() {
        // Plain: no icon area, text at the left margin, buttons right under the text.
        const MessageLayout plain = Layout(QStringLiteral("Просто текст"), "OK", "", "", DialogKind::Plain);
        QVERIFY(!plain.hasImage);
        QCOMPARE(plain.label.topLeft(), QPoint(8, 8));
        QCOMPARE(plain.buttons[0].top(), plain.label.bottom() + 1 + 8);
        QVERIFY(plain.buttons[0].top() < 48);
        // A value past the kinds keeps an empty icon area.
        const MessageLayout other = Layout(QStringLiteral("Текст"), "OK", "", "", static_cast<DialogKind>(9));
        QVERIFY(other.hasImage);
        QVERIFY(!other.imageHasPicture);
        QCOMPARE(other.label.left(), 48);
        QVERIFY(other.buttons[0].top() >= 48);
    }

    void inputTextRefusesEmptyAndTrims() {
        QString plainCaption, plainText;
        int clientWidth = 0;
        bool stillOpen = false;
        testing::PushModalScript([&](QDialog *w) {
            clientWidth = w->width();
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("inputEdit1"));
            QVERIFY(edit);
            edit->setText(QStringLiteral("   "));
            testing::ClickButton(w, QStringLiteral("OK")); // shows the plain message (next script)
            stillOpen = w->isVisible();
            edit->setText(QStringLiteral("  7  "));
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        testing::PushModalScript([&](QDialog *w) {
            plainCaption = w->windowTitle();
            plainText = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        QCOMPARE(InputText(QStringLiteral("+ввод"), QStringLiteral("Число:"), QString(), QString(), QChar()),
                 QStringLiteral("7"));
        QVERIFY(stillOpen);
        QCOMPARE(plainCaption, support::AppTitle());
        QCOMPARE(plainText, QStringLiteral("Пожалуйста, введите требуемые данные!"));
        QCOMPARE(clientWidth, 216);

        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Отмена")); });
        QCOMPARE(InputText(QString(), QString(), QStringLiteral("старое"), QString(), QChar()), QString());
        // The title-bar close cancels too.
        testing::PushModalScript([](QDialog *w) { w->close(); });
        QCOMPARE(InputText(QString(), QString(), QStringLiteral("старое"), QString(), QChar()), QString());
    }

    void inputNumber() {
        QString shown, caption, prompt;
        testing::PushModalScript([&](QDialog *w) {
            caption = w->windowTitle();
            shown = w->findChild<QLineEdit *>(QStringLiteral("inputEdit1"))->text();
            prompt = testing::WindowText(w);
            w->findChild<QLineEdit *>(QStringLiteral("inputEdit1"))->setText(QStringLiteral("14"));
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("inputEdit1")), Qt::Key_Return);
        });
        QCOMPARE(InputNumber(QString(), QString(), 12), qint64(14));
        QCOMPARE(shown, QStringLiteral("12"));
        QCOMPARE(caption, support::AppTitle() + QStringLiteral(": ввод числа"));
        QCOMPARE(prompt, QStringLiteral("Пожалуйста, введите число!"));

        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Отмена")); });
        QCOMPARE(InputNumber(QStringLiteral("Срок"), QStringLiteral("Месяцев:"), 12), qint64(0));
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("OK")); });
        QCOMPARE(InputNumber(QString(), QString(), -9000000000LL), qint64(-9000000000LL));
    }

    void inputDialogRowsMasksAndSideButtons() {
        QList<int> clicked;
        QStringList result{QStringLiteral("old")};
        QString mask, maskedText;
        bool side1Visible = true, side2Visible = false, side3Visible = true;
        int side2Left = 0, side2Width = 0, editWidth = 0, clientWidth = 0;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        testing::PushModalScript([&](QDialog *w) {
            auto edit = [w](int i) {
                return w->findChild<QLineEdit *>(QStringLiteral("inputEdit%1").arg(i));
            };
            auto side = [w](int i) {
                return w->findChild<QPushButton *>(QStringLiteral("choiceButton%1").arg(i));
            };
            QVERIFY(edit(3) && !edit(4));
            mask = edit(2)->inputMask();
            maskedText = edit(2)->text();
            echo = edit(3)->echoMode();
            side1Visible = side(1)->isVisible();
            side2Visible = side(2)->isVisible();
            side3Visible = side(3)->isVisible();
            side2Left = side(2)->x();
            side2Width = side(2)->width();
            editWidth = edit(1)->width();
            clientWidth = w->width();
            testing::ClickButton(w, QStringLiteral("Выбрать"));
            edit(3)->setText(QStringLiteral("секрет"));
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        InputDialog(QString(), {QStringLiteral("Имя:"), QString()}, {QString(), QStringLiteral("05.03.2021")},
                    {QString(), QStringLiteral("!99/99/9999;1;_"), QString()}, {QChar(), QChar(), u'*'},
                    {QString(), QStringLiteral("Выбрать")},
                    {ButtonHandler(), [&](QWidget *, int row) { clicked << row; }}, result);
        QCOMPARE(mask, QStringLiteral("00.00.0000;_"));
        QCOMPARE(maskedText, QStringLiteral("05.03.2021"));
        QCOMPARE(echo, QLineEdit::Password);
        QVERIFY(!side1Visible && side2Visible && !side3Visible);
        QCOMPARE(side2Left, editWidth + 16);
        // Room for the side button (75 pixels at least) and a margin of 8.
        QVERIFY(side2Width >= 75);
        QCOMPARE(clientWidth, editWidth + 16 + side2Width + 8);
        QCOMPARE(clicked, QList<int>{1});
        QCOMPARE(result, QStringList({QString(), QStringLiteral("05.03.2021"), QStringLiteral("секрет")}));

        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Отмена")); });
        InputTexts(QString(), {}, {}, {}, {}, result);
        QVERIFY(result.isEmpty());
    }

    void plainMessage() {
        QString caption, text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::Critical;
        testing::PushModalScript([&](QDialog *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            for (auto *b : box->buttons())
                buttons << b->text();
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        ShowPlainMessage(QStringLiteral("+не правило"), QStringLiteral("Строка 1\r\nСтрока 2"));
        QCOMPARE(caption, QStringLiteral("+не правило"));
        QCOMPARE(text, QStringLiteral("Строка 1\nСтрока 2"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    }

    void convertErrorBox() {
        InstallConvertErrorBox();
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        testing::PushModalScript([&](QDialog *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            text = box->text();
            icon = box->icon();
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        QCOMPARE(ui::TextToInt(QStringLiteral("123456789012345678901234567890")), qint64(0));
        ui::SetConvertMessageHandler({});
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(text.contains(QStringLiteral("123456789012345678901234567890")));
        QVERIFY(text.contains(QStringLiteral("Возможные причины:")));
        QVERIFY(!text.contains(u'\r'));
    }

    void standardGlyphs() {
        QPushButton b;
        for (const StandardGlyph glyph :
             {StandardGlyph::Ok, StandardGlyph::Cancel, StandardGlyph::Help, StandardGlyph::Yes,
              StandardGlyph::No, StandardGlyph::Close, StandardGlyph::Abort, StandardGlyph::Retry,
              StandardGlyph::Ignore, StandardGlyph::All}) {
            ui::SetStandardGlyph(&b, glyph);
            QVERIFY2(!b.icon().isNull(), qPrintable(QString::number(static_cast<int>(glyph))));
        }
        ui::SetStandardGlyph(&b, StandardGlyph::None);
        QVERIFY(b.icon().isNull());
        ui::SetStandardGlyph(nullptr, StandardGlyph::Ok);
    }
};

ZINSORA_TEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
