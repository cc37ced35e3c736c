/*
 * Builds the program's modal message and input windows in code and runs them through ExecModal.
 * ShowDialog closes gaps in up to three button captions, lays out an optional icon, a wrapped text
 * label and a button row, plays the kind's sound and maps the modal result to button 1 to 3 or 0.
 * InputDialog stacks one prompt, edit box and optional side button per row, converts classic edit
 * masks to Qt input masks, and fills the result only when "OK" is pressed with some text entered.
 * InputTexts, InputText and InputNumber all end in InputDialog; FitIntoScreen and
 * KeepHintsWhileHovered adjust existing windows.
 */
#include "ui/dialogs.h"

#include "platform/sound.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "ui/codebuiltdialog.h"
#include "ui/convertmessages.h"
#include "ui/modal.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <memory>

namespace ui {

namespace {

// Pixel minimums for buttons and edit boxes, and the widths at which message and prompt texts
// wrap.
constexpr int kMinButtonWidth = 75;
constexpr int kMinButtonHeight = 25;
constexpr int kMinEditHeight = 21;
constexpr int kMessageWrapWidth = 600;
constexpr int kPromptWrapWidth = 700;

// Message texts use CR LF; the toolkit breaks lines at LF only.
QString DisplayText(const QString &text) {
    QString t = text;
    // CR LF is replaced before a lone CR so that each pair becomes one line break, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// A plain-text label that is word-wrapped at a given width and then takes the size of the
// wrapped text. A word wider than the wrap width is broken inside the word, so the window
// never grows beyond the wrap width.
class WrappedLabel : public QLabel {
public:
    // The text is measured in a box of the wrap width with a practically unlimited height, so only
    // the width limits the lines.
    WrappedLabel(const QString &text, int wrapWidth, QWidget *parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(DisplayText(text));
        flags_ = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
        const QFontMetrics fm = fontMetrics();
        const QRect area(0, 0, wrapWidth, INT_MAX / 4);
        QRect br = fm.boundingRect(area, flags_, this->text());
        // A measured width beyond the wrap width means some single word is wider than that width,
        // so measuring is repeated with wrapping allowed anywhere.
        if (br.width() > wrapWidth) {
            flags_ |= Qt::TextWrapAnywhere;
            br = fm.boundingRect(area, flags_, this->text());
        }
        // At least 1 pixel wide and one font line high, so an empty text still takes one line.
        resize(std::max(br.width(), 1), std::max(br.height(), fm.height()));
    }

protected:
    // Painting uses the same flags that measured the text, so the drawn lines match the size set
    // in the constructor.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(rect(), flags_, text());
    }

private:
    // Alignment and wrap flags shared by the measuring in the constructor and by paintEvent.
    int flags_ = 0;
};

// The button's size hint raised to at least 75 by 25 pixels.
QSize ButtonSize(const QPushButton *b) {
    const QSize hint = b->sizeHint();
    return {std::max(kMinButtonWidth, hint.width()), std::max(kMinButtonHeight, hint.height())};
}

// Classic masked-edit mask ("!99/99/9999;1;_") to the toolkit's input mask ("00.00.0000;_").
// Required/optional digits and letters, case conversion and escaped literals are translated;
// '/' stands for the date separator ('.' in the program's one date format) and ':' for the time
// separator. The edit's text always keeps the literals.
QString ConvertEditMask(const QString &mask) {
    if (mask.isEmpty())
        return {};
    // Fields separated by unescaped ';': mask, keep-literals flag, blank character.
    QStringList fields{QString()};
    // A backslash is kept together with the character it escapes, so an escaped ';' does not start
    // a new field.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar ch = mask.at(i);
        if (ch == u'\\' && i + 1 < mask.size()) {
            fields.last() += ch;
            fields.last() += mask.at(++i);
        } else if (ch == u';') {
            fields << QString();
        } else {
            fields.last() += ch;
        }
    }
    const QString body = fields.at(0);
    QChar blank = u'_';
    // The blank character comes from the third field, '_' when it is missing or empty; the second
    // field is read but not used. Example: "!99/99/9999;1;_" gives the body "!99/99/9999" and the
    // blank '_'.
    if (fields.size() >= 3 && !fields.at(2).isEmpty())
        blank = fields.at(2).at(0);

    // Characters that a Qt input mask treats as commands; a literal one of these is written with a
    // backslash before it.
    static const QString qtMeta = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\");
    auto literal = [](QChar c) { return qtMeta.contains(c) ? QStringLiteral("\\") + c : QString(c); };
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar ch = body.at(i);
        switch (ch.unicode()) {
        case '!':
            break; // leading blanks are dropped anyway
        case '>':
            out += u'>';
            break;
        case '<':
            // "<>" becomes Qt's '!', which turns case conversion off; a lone '<' stays lower-case
            // conversion.
            if (i + 1 < body.size() && body.at(i + 1) == u'>') {
                out += u'!';
                ++i;
            } else {
                out += u'<';
            }
            break;
        case '\\':
            if (i + 1 < body.size())
                out += literal(body.at(++i));
            break;
        // Required and optional letters, alphanumerics and any characters map to Qt's A/a, N/n and
        // X/x.
        case 'L':
            out += u'A';
            break;
        case 'l':
            out += u'a';
            break;
        case 'A':
            out += u'N';
            break;
        case 'a':
            out += u'n';
            break;
        case 'C':
            out += u'X';
            break;
        case 'c':
            out += u'x';
            break;
        // The digit classes swap: classic '0' is a required digit, Qt's '9'; classic '9' is
        // optional, Qt's '0'. Example: "!99/99/9999" becomes "00.00.0000".
        case '0':
            out += u'9';
            break;
        case '9':
            out += u'0';
            break;
        case '#':
            out += u'#';
            break;
        case '/':
            out += u'.';
            break;
        case ':':
            out += u':';
            break;
        case '_':
            out += u' ';
            break;
        default:
            out += literal(ch);
            break;
        }
    }
    // A body with nothing to translate, such as "!", gives no mask at all.
    if (out.isEmpty())
        return {};
    return out + u';' + blank;
}

// Kinds 0 to 2 get the warning, critical and information icons; every other value gets the
// question icon.
QStyle::StandardPixmap KindIcon(DialogKind kind) {
    switch (kind) {
    case 0:
        return QStyle::SP_MessageBoxWarning;
    case 1:
        return QStyle::SP_MessageBoxCritical;
    case 2:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

// The returned id is nonzero only when a sound was started; it is 0 in test mode and for kinds
// outside 0 to 3.
int PlayKindSound(DialogKind kind) {
    if (testing::TestMode())
        return 0;
    switch (kind) {
    case 0:
        return platform::PlayEventSound(platform::EventSound::Warning);
    case 1:
        return platform::PlayEventSound(platform::EventSound::Error);
    case 2:
        return platform::PlayEventSound(platform::EventSound::Information);
    case 3:
        return platform::PlayEventSound(platform::EventSound::Question);
    default:
        return 0;
    }
}

// The button that Escape presses: the one that cancels or declines ("Отмена" before "Нет" before
// "Закрыть"), or the only button; 0 (closed without a button) when no button says so.
int EscapeButton(const QStringList &captions) {
    for (const QString &cancel : {QStringLiteral("Отмена"), QStringLiteral("Нет"), QStringLiteral("Закрыть")})
        for (int i = 0; i < captions.size(); ++i)
            if (StripMnemonics(captions.at(i)).compare(cancel, Qt::CaseInsensitive) == 0)
                return i + 1;
    // No cancel-like caption: Escape presses the button only when exactly one caption is
    // non-empty. Example: {"OK", "Отмена", ""} gives 2, {"OK", "", ""} gives 1, {"OK", "Далее",
    // ""} gives 0.
    const auto used =
        std::count_if(captions.begin(), captions.end(), [](const QString &c) { return !c.isEmpty(); });
    return used == 1 ? 1 : 0;
}

} // namespace

// An empty caption becomes the application title; a leading '+' appends the rest to the title
// after ": ", so "+ввод числа" gives the title followed by ": ввод числа".
QString DialogCaption(const QString &text) {
    if (text.isEmpty())
        return support::AppTitle();
    if (text.startsWith(u'+'))
        return support::AppTitle() + QStringLiteral(": ") + text.mid(1);
    return text;
}

DialogResult ShowDialog(const QString &caption, const QString &text, const QString &button1,
                        const QString &button2, const QString &button3, DialogKind kind) {
    // Empty captions are shifted out so that the non-empty ones are first. Example: ("", "", "Да")
    // becomes ("", "Да", "") on the first pass and ("Да", "", "") on the second; three empty
    // captions become a single "OK".
    QString b1 = button1, b2 = button2, b3 = button3;
    do {
        if (b1.isEmpty()) {
            b1 = b2;
            b2 = b3;
            b3.clear();
        }
        if (b2.isEmpty()) {
            b2 = b3;
            b3.clear();
        }
        if (b1.isEmpty() && b2.isEmpty() && b3.isEmpty())
            b1 = QStringLiteral("OK");
    } while (b1.isEmpty());

    auto form = std::make_unique<CodeBuiltDialog>();
    form->setWindowTitle(DialogCaption(caption));

    // Kind 4 leaves no room for an icon, so the text starts at 8 instead of 48; kinds above 4 keep
    // an empty 32-pixel icon area.
    const bool hasIconArea = kind != 4;
    if (hasIconArea) {
        auto *image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image1"));
        image->setGeometry(8, 8, 32, 32);
        image->setAttribute(Qt::WA_TranslucentBackground);
        if (kind < 4) {
            const QIcon icon = form->style()->standardIcon(KindIcon(kind), nullptr, form.get());
            image->setPixmap(icon.pixmap(QSize(32, 32), form->devicePixelRatioF()));
        }
    }

    auto *label = new WrappedLabel(text, kMessageWrapWidth, form.get());
    label->setObjectName(QStringLiteral("Label1"));
    const int labelLeft = hasIconArea ? 48 : 8;
    label->move(labelLeft, 8);

    // The window is at least 256 pixels wide, or the label plus its margins if wider.
    int clientWidth = std::max(256, labelLeft + label->width() + 8);
    int y = label->y() + label->height() + 8;
    // The 32-pixel icon ends at 40, so with an icon the buttons start no higher than 48.
    if (hasIconArea)
        y = std::max(y, 48);

    const QStringList captions{b1, b2, b3};
    QList<QPushButton *> buttons;
    QList<QSize> sizes;
    // After normalisation only trailing captions are empty, so the loop creates one button per
    // caption; button i closes the dialog with result i + 1.
    for (int i = 0; i < 3; ++i) {
        if (captions.at(i).isEmpty())
            break;
        auto *b = new QPushButton(captions.at(i), form.get());
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        const int result = i + 1;
        QObject::connect(b, &QPushButton::clicked, form.get(), [f = form.get(), result] { f->done(result); });
        buttons << b;
        sizes << ButtonSize(b);
    }
    // Captions longer than the standard width could push the row past the edges.
    int rowWidth = -8;
    for (const QSize &s : sizes)
        rowWidth += s.width() + 8;
    clientWidth = std::max(clientWidth, rowWidth + 16);

    // The first button is centred, then moved left by half its width plus 4 per further button.
    // Example: width 257, three 75-pixel buttons: 91 - 82 = 9, clamped to min(9, 257 - 8 - 241) =
    // 8.
    int x = (clientWidth - sizes.at(0).width()) / 2;
    for (int i = 1; i < buttons.size(); ++i)
        x -= sizes.at(0).width() / 2 + 4;
    // Only captions wider than the standard button can push the row past the right edge.
    x = std::max(std::min(x, clientWidth - 8 - rowWidth), 8);
    buttons.at(0)->setGeometry(QRect(QPoint(x, y), sizes.at(0)));
    buttons.at(0)->setDefault(true);
    x += sizes.at(0).width() + 8;
    // y now lies 8 below the first button; each further button is placed with its bottom level
    // with the first one's.
    y += sizes.at(0).height() + 8;
    for (int i = 1; i < buttons.size(); ++i) {
        buttons.at(i)->setGeometry(QRect(QPoint(x, y - sizes.at(i).height() - 8), sizes.at(i)));
        x += sizes.at(i).width() + 8;
    }
    // The client area ends 8 pixels below the button row.
    form->SetClientSize(clientWidth, y);
    form->SetEscapeResult(EscapeButton(captions));
    buttons.at(0)->setFocus();

    // A started sound is stopped when the form is destroyed, which form.reset() does as soon as
    // the modal loop returns.
    const int sound = PlayKindSound(kind);
    if (sound)
        QObject::connect(form.get(), &QObject::destroyed, [sound] { platform::StopSound(sound); });

    const int r = ExecModal(form.get());
    form.reset();
    // Anything other than a button's number, such as the Escape result 0, becomes 0.
    return (r >= 1 && r <= 3) ? DialogResult(r) : DialogResult(0);
}

DialogResult ShowError(const QString &caption, const QString &text) {
    return ShowDialog(caption, text, QStringLiteral("OK"), QString(), QString(), 1);
}

DialogResult ShowNotice(const QString &caption, const QString &text) {
    return ShowDialog(caption, text, QStringLiteral("OK"), QString(), QString(), 2);
}

// With "Да" and "Нет", Escape returns 2, the same as pressing "Нет".
DialogResult AskYesNo(const QString &caption, const QString &text) {
    return ShowDialog(caption, text, QStringLiteral("Да"), QStringLiteral("Нет"), QString(), 3);
}

// A standard message box without icon or sound; its single "OK" is both the default and the Escape
// button.
void ShowPlainMessage(const QString &caption, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? support::AppTitle() : caption, DisplayText(text),
                    QMessageBox::NoButton, nullptr);
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    ExecModal(&box);
}

void InputDialog(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                 const QStringList &masks, const QList<QChar> &passwordChars,
                 const QStringList &buttonCaptions, const QList<ButtonHandler> &buttonHandlers,
                 QStringList &result) {
    result.clear();
    // One row for the longest of the three lists, at least one; missing prompts, defaults and
    // masks are read as empty strings.
    const qsizetype rows = std::max<qsizetype>({1, prompts.size(), defaults.size(), masks.size()});

    auto form = std::make_unique<CodeBuiltDialog>();
    form->setWindowTitle(DialogCaption(caption));

    // w tracks the widest prompt, at least 200 pixels; every edit box is later widened to it.
    int w = 200;
    int y = 8;
    QList<QLineEdit *> edits;
    QList<QPushButton *> sideButtons;
    int sideWidth = kMinButtonWidth;
    for (qsizetype i = 0; i < rows; ++i) {
        const QString prompt =
            prompts.value(i).isEmpty() ? QStringLiteral("Введите текст:") : prompts.value(i);
        auto *label = new WrappedLabel(prompt, kPromptWrapWidth, form.get());
        label->setObjectName(QStringLiteral("FormLabel%1").arg(i + 1));
        label->move(8, y);
        w = std::max(w, label->width());
        y += label->height() + 8;

        auto *edit = new QLineEdit(form.get());
        edit->setObjectName(QStringLiteral("FormMaskEdit%1").arg(i + 1));
        const QString qtMask = ConvertEditMask(masks.value(i));
        if (!qtMask.isEmpty())
            edit->setInputMask(qtMask);
        // A null character keeps normal echo; any other one switches to password echo showing that
        // character through the style sheet.
        const QChar pw = passwordChars.value(i);
        if (!pw.isNull()) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setStyleSheet(
                QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(pw.unicode()));
        }
        // The default text is set after the input mask, so it is fitted to the mask.
        edit->setText(defaults.value(i));
        const int editHeight = std::max(kMinEditHeight, edit->sizeHint().height());
        edit->move(8, y);
        edit->resize(edit->width(), editHeight);
        edits << edit;

        auto *side = new QPushButton(buttonCaptions.value(i), form.get());
        side->setObjectName(QStringLiteral("FormButton%1").arg(i + 1));
        const QSize sideSize = ButtonSize(side);
        sideWidth = std::max(sideWidth, sideSize.width());
        // The side button is placed at x 0 for now and moved right of the edit boxes once their
        // width is known.
        side->setGeometry(QRect(QPoint(0, y - 4), sideSize));
        const ButtonHandler handler = buttonHandlers.value(i);
        // A row without a handler keeps a hidden side button; a handler gets the form and the row
        // index.
        if (handler) {
            const int row = int(i);
            QObject::connect(side, &QPushButton::clicked, form.get(),
                             [f = form.get(), handler, row] { handler(f, row); });
        } else {
            side->setVisible(false);
        }
        sideButtons << side;
        // Rows are at least 33 pixels apart.
        y += std::max(33, editHeight + 8);
    }
    for (QLineEdit *e : edits)
        e->resize(w, e->height());
    for (QPushButton *b : sideButtons)
        b->move(w + 16, b->y());

    w += 16;
    // The side button column is added whenever a handler list was passed, even if every handler in
    // it is empty.
    if (!buttonHandlers.isEmpty())
        w += sideWidth + 8;
    const int clientWidth = w;

    auto *okButton = new QPushButton(QStringLiteral("OK"), form.get());
    okButton->setObjectName(QStringLiteral("ButtonOK"));
    auto *cancelButton = new QPushButton(QStringLiteral("Отмена"), form.get());
    cancelButton->setObjectName(QStringLiteral("ButtonCancel"));
    const QSize okSize = ButtonSize(okButton);
    const QSize cancelSize = ButtonSize(cancelButton);
    // "OK" and "Отмена" sit either side of the centre with 8 pixels between them.
    okButton->setGeometry(QRect(QPoint(clientWidth / 2 - okSize.width() - 4, y), okSize));
    cancelButton->setGeometry(QRect(QPoint(clientWidth / 2 + 4, y), cancelSize));
    okButton->setDefault(true);
    y += std::max(okSize.height(), cancelSize.height()) + 8;
    form->SetClientSize(clientWidth, y);

    // "OK" closes only when at least one edit box holds text other than whitespace; otherwise a
    // notice appears and the dialog stays open.
    QObject::connect(okButton, &QPushButton::clicked, form.get(), [f = form.get(), edits] {
        const bool anyFilled = std::any_of(edits.begin(), edits.end(),
                                           [](QLineEdit *e) { return !e->text().trimmed().isEmpty(); });
        if (!anyFilled) {
            ShowPlainMessage(QString(), QStringLiteral("Пожалуйста, введите требуемые данные!"));
            return;
        }
        f->accept();
    });
    QObject::connect(cancelButton, &QPushButton::clicked, form.get(), [f = form.get()] { f->reject(); });

    // Tab order: the edit boxes first, then the side buttons, then "OK" and "Отмена".
    QList<QWidget *> order;
    for (QLineEdit *e : edits)
        order << e;
    for (QPushButton *b : sideButtons)
        order << b;
    order << okButton << cancelButton;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    edits.first()->setFocus();
    edits.first()->selectAll();

    // On "OK" the result holds one trimmed text per row, empty ones included; on cancel or close
    // it stays empty.
    if (ExecModal(form.get()) == QDialog::Accepted) {
        for (QLineEdit *e : edits)
            result << e->text().trimmed();
    }
}

void InputTexts(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                const QStringList &masks, const QList<QChar> &passwordChars, QStringList &result) {
    // No side buttons: empty caption and handler lists.
    InputDialog(caption, prompts, defaults, masks, passwordChars, {}, {}, result);
}

QString InputText(const QString &caption, const QString &prompt, const QString &def, const QString &mask,
                  QChar passwordChar) {
    QStringList result;
    InputTexts(caption, {prompt}, {def}, {mask}, {passwordChar}, result);
    // The list read here is empty when the dialog was cancelled.
    return support::ListLine(result, 0);
}

qint64 InputNumber(const QString &caption, const QString &prompt, qint64 def) {
    const QString c = caption.isEmpty() ? DialogCaption(QStringLiteral("+ввод числа")) : caption;
    const QString p = prompt.isEmpty() ? QStringLiteral("Пожалуйста, введите число!") : prompt;
    // The default number is offered as text and the answer is converted back by ui::TextToInt.
    return ui::TextToInt(InputText(c, p, QString::number(def), QString(), QChar()));
}

void InstallConvertErrorBox() {
    // Every conversion message is shown as a critical box under the application title with a
    // single "OK".
    SetConvertMessageHandler([](const QString &message) {
        QMessageBox box(QMessageBox::Critical, support::AppTitle(), DisplayText(message),
                        QMessageBox::NoButton, nullptr);
        box.setTextFormat(Qt::PlainText);
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        ExecModal(&box);
    });
}

// The window and each descendant with a tooltip keep it shown for kHintDuration.
void KeepHintsWhileHovered(QWidget *window) {
    if (!window)
        return;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets)
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(kHintDuration);
}

void FitIntoScreen(QWidget *window) {
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window is on the screen; before that a typical title bar and
    // border are allowed for.
    QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    int extraW = frame.width() - inner.width();
    int extraH = frame.height() - inner.height();
    // A hidden window, or one whose frame equals its geometry, has no measured frame, so 4-pixel
    // borders and the style's title bar height are assumed.
    if (!window->isVisible() || (extraW == 0 && extraH == 0)) {
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        extraW = 2 * 4;
        extraH = title + 4;
    }
    const QSize room(std::max(1, area.width() - extraW), std::max(1, area.height() - extraH));
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        // The minimum size is lowered to the available room first, since a resize cannot go below
        // the minimum.
        const QSize min = window->minimumSize().boundedTo(room);
        if (window->minimumSize() != min)
            window->setMinimumSize(min);
        window->resize(size.boundedTo(room).expandedTo(min));
    }
    // Right and bottom edges are pulled inside the available area first; the left and top clamps
    // come last, so they win when the frame is larger than the area.
    frame = QRect(window->pos(), window->size() + QSize(extraW, extraH));
    int x = frame.x(), y = frame.y();
    if (frame.right() > area.right())
        x = area.right() + 1 - frame.width();
    if (frame.bottom() > area.bottom())
        y = area.bottom() + 1 - frame.height();
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    if (QPoint(x, y) != window->pos())
        window->move(x, y);
}

} // namespace ui
