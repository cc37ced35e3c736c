#include "ui/common/inputdialog.h"

#include "support/convert.h"
#include "support/textlist.h"
#include "ui/common/codebuiltdialog.h"
#include "ui/common/convertmessages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

constexpr int kMinEditHeight = 21;
constexpr int kPromptWrapWidth = 700;

// Classic masked-edit mask ("!99/99/9999;1;_") to the toolkit's input mask ("00.00.0000;_").
// Required/optional digits and letters, case conversion and escaped literals are translated;
// '/' stands for the date separator ('.' in the program's one date format) and ':' for the time
// separator. The edit's text always keeps the literals.
QString ConvertEditMask(const QString &mask) {
    if (mask.isEmpty())
        return {};
    // Fields separated by unescaped ';': mask, keep-literals flag, blank character.
    QStringList fields{QString()};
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
    if (fields.size() >= 3 && !fields.at(2).isEmpty())
        blank = fields.at(2).at(0);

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
    if (out.isEmpty())
        return {};
    return out + u';' + blank;
}

// The edit box of row i (0-based) with its mask, password character and text.
QLineEdit *NewInputEdit(QWidget *form, qsizetype i, const QString &mask, QChar pw, const QString &text) {
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("inputEdit%1").arg(i + 1));
    const QString qtMask = ConvertEditMask(mask);
    if (!qtMask.isEmpty())
        edit->setInputMask(qtMask);
    if (!pw.isNull()) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(pw.unicode()));
    }
    edit->setText(text);
    return edit;
}

// "OK" and "Отмена" centred in a row at y, below which the window ends; "OK" with every edit box
// empty asks for the data. Gives the two buttons; y is moved below them.
QList<QPushButton *> AddOkCancelButtons(CodeBuiltDialog *form, const QList<QLineEdit *> &edits,
                                        int clientWidth, int &y) {
    auto *okButton = new QPushButton(QStringLiteral("OK"), form);
    okButton->setObjectName(QStringLiteral("ButtonOK"));
    auto *cancelButton = new QPushButton(QStringLiteral("Отмена"), form);
    cancelButton->setObjectName(QStringLiteral("ButtonCancel"));
    const QSize okSize = ButtonSize(okButton);
    const QSize cancelSize = ButtonSize(cancelButton);
    okButton->setGeometry(QRect(QPoint(clientWidth / 2 - okSize.width() - 4, y), okSize));
    cancelButton->setGeometry(QRect(QPoint(clientWidth / 2 + 4, y), cancelSize));
    okButton->setDefault(true);
    y += std::max(okSize.height(), cancelSize.height()) + 8;
    form->SetClientSize(clientWidth, y);

    QObject::connect(okButton, &QPushButton::clicked, form, [f = form, edits] {
        const bool anyFilled = std::any_of(edits.begin(), edits.end(),
                                           [](QLineEdit *e) { return !e->text().trimmed().isEmpty(); });
        if (!anyFilled) {
            ShowPlainMessage(QString(), QStringLiteral("Пожалуйста, введите требуемые данные!"));
            return;
        }
        f->accept();
    });
    QObject::connect(cancelButton, &QPushButton::clicked, form, [f = form] { f->reject(); });
    return {okButton, cancelButton};
}

} // namespace

void InputDialog(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                 const QStringList &masks, const QList<QChar> &passwordChars,
                 const QStringList &buttonCaptions, const QList<ButtonHandler> &buttonHandlers,
                 QStringList &result) {
    result.clear();
    const qsizetype rows = std::max<qsizetype>({1, prompts.size(), defaults.size(), masks.size()});

    auto form = std::make_unique<CodeBuiltDialog>();
    form->setWindowTitle(DialogCaption(caption));

    int w = 200;
    int y = 8;
    QList<QLineEdit *> edits;
    QList<QPushButton *> sideButtons;
    int sideWidth = kMinButtonWidth;
    for (qsizetype i = 0; i < rows; ++i) {
        const QString prompt =
            prompts.value(i).isEmpty() ? QStringLiteral("Введите текст:") : prompts.value(i);
        auto *label = new WrappedLabel(prompt, kPromptWrapWidth, form.get());
        label->setObjectName(QStringLiteral("inputLabel%1").arg(i + 1));
        label->move(8, y);
        w = std::max(w, label->width());
        y += label->height() + 8;

        QLineEdit *edit =
            NewInputEdit(form.get(), i, masks.value(i), passwordChars.value(i), defaults.value(i));
        const int editHeight = std::max(kMinEditHeight, edit->sizeHint().height());
        edit->move(8, y);
        edit->resize(edit->width(), editHeight);
        edits << edit;

        auto *side = new QPushButton(buttonCaptions.value(i), form.get());
        side->setObjectName(QStringLiteral("choiceButton%1").arg(i + 1));
        const QSize sideSize = ButtonSize(side);
        sideWidth = std::max(sideWidth, sideSize.width());
        side->setGeometry(QRect(QPoint(0, y - 4), sideSize));
        const ButtonHandler handler = buttonHandlers.value(i);
        if (handler) {
            const int row = int(i);
            QObject::connect(side, &QPushButton::clicked, form.get(),
                             [f = form.get(), handler, row] { handler(f, row); });
        } else {
            side->setVisible(false);
        }
        sideButtons << side;
        y += std::max(33, editHeight + 8);
    }
    for (QLineEdit *e : edits)
        e->resize(w, e->height());
    for (QPushButton *b : sideButtons)
        b->move(w + 16, b->y());

    w += 16;
    if (!buttonHandlers.isEmpty())
        w += sideWidth + 8;
    const int clientWidth = w;

    const QList<QPushButton *> okCancel = AddOkCancelButtons(form.get(), edits, clientWidth, y);

    // Tab order: the edit boxes first, then the side buttons, then "OK" and "Отмена".
    QList<QWidget *> order;
    for (QLineEdit *e : edits)
        order << e;
    for (QPushButton *b : sideButtons)
        order << b;
    for (QPushButton *b : okCancel)
        order << b;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    edits.first()->setFocus();
    edits.first()->selectAll();

    if (ExecModal(form.get()) == QDialog::Accepted) {
        for (QLineEdit *e : edits)
            result << e->text().trimmed();
    }
}

void InputTexts(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                const QStringList &masks, const QList<QChar> &passwordChars, QStringList &result) {
    InputDialog(caption, prompts, defaults, masks, passwordChars, {}, {}, result);
}

QString InputText(const QString &caption, const QString &prompt, const QString &def, const QString &mask,
                  QChar passwordChar) {
    QStringList result;
    InputTexts(caption, {prompt}, {def}, {mask}, {passwordChar}, result);
    return support::ListLine(result, 0);
}

qint64 InputNumber(const QString &caption, const QString &prompt, qint64 def) {
    const QString c = caption.isEmpty() ? DialogCaption(QStringLiteral("+ввод числа")) : caption;
    const QString p = prompt.isEmpty() ? QStringLiteral("Пожалуйста, введите число!") : prompt;
    return ui::TextToInt(InputText(c, p, QString::number(def), QString(), QChar()));
}

} // namespace ui
