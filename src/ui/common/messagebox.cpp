#include "ui/common/messagebox.h"

#include "platform/sound.h"
#include "support/convert.h"
#include "ui/common/codebuiltdialog.h"
#include "ui/common/convertmessages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/modal.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

constexpr int kMessageWrapWidth = 600;

QStyle::StandardPixmap KindIcon(DialogKind kind) {
    switch (kind) {
    case DialogKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case DialogKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case DialogKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case DialogKind::Question:
    case DialogKind::Plain:
        break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

int PlayKindSound(DialogKind kind) {
    if (testing::TestMode())
        return 0;
    switch (kind) {
    case DialogKind::Warning:
        return platform::PlayEventSound(platform::EventSound::Warning);
    case DialogKind::Error:
        return platform::PlayEventSound(platform::EventSound::Error);
    case DialogKind::Information:
        return platform::PlayEventSound(platform::EventSound::Information);
    case DialogKind::Question:
        return platform::PlayEventSound(platform::EventSound::Question);
    case DialogKind::Plain:
        break;
    }
    return 0;
}

// The button that Escape presses: the one that cancels or declines ("Отмена" before "Нет" before
// "Закрыть"), or the only button; 0 (closed without a button) when no button says so.
int EscapeButton(const QStringList &captions) {
    for (const QString &cancel : {QStringLiteral("Отмена"), QStringLiteral("Нет"), QStringLiteral("Закрыть")})
        for (int i = 0; i < captions.size(); ++i)
            if (StripMnemonics(captions.at(i)).compare(cancel, Qt::CaseInsensitive) == 0)
                return i + 1;
    const auto used =
        std::count_if(captions.begin(), captions.end(), [](const QString &c) { return !c.isEmpty(); });
    return used == 1 ? 1 : 0;
}

// The system's standard message box with one "OK" (Enter and Escape press it).
void ShowStandardBox(QMessageBox::Icon icon, const QString &caption, const QString &text) {
    QMessageBox box(icon, caption, DisplayText(text), QMessageBox::NoButton, nullptr);
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    ExecModal(&box);
}

} // namespace

QString DialogCaption(const QString &text) {
    if (text.isEmpty())
        return support::AppTitle();
    if (text.startsWith(u'+'))
        return support::AppTitle() + QStringLiteral(": ") + text.mid(1);
    return text;
}

DialogResult ShowDialog(const QString &caption, const QString &text, const QString &button1,
                        const QString &button2, const QString &button3, DialogKind kind) {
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

    const bool hasIconArea = kind != DialogKind::Plain;
    if (hasIconArea) {
        auto *image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("iconLabel"));
        image->setGeometry(8, 8, 32, 32);
        image->setAttribute(Qt::WA_TranslucentBackground);
        if (kind < DialogKind::Plain) { // a value past the kinds keeps the area empty
            const QIcon icon = form->style()->standardIcon(KindIcon(kind), nullptr, form.get());
            image->setPixmap(icon.pixmap(QSize(32, 32), form->devicePixelRatioF()));
        }
    }

    auto *label = new WrappedLabel(text, kMessageWrapWidth, form.get());
    label->setObjectName(QStringLiteral("messageLabel"));
    const int labelLeft = hasIconArea ? 48 : 8;
    label->move(labelLeft, 8);

    int clientWidth = std::max(256, labelLeft + label->width() + 8);
    int y = label->y() + label->height() + 8;
    if (hasIconArea)
        y = std::max(y, 48);

    const QStringList captions{b1, b2, b3};
    QList<QPushButton *> buttons;
    QList<QSize> sizes;
    for (int i = 0; i < 3; ++i) {
        if (captions.at(i).isEmpty())
            break;
        auto *b = new QPushButton(captions.at(i), form.get());
        b->setObjectName(QStringLiteral("messageButton%1").arg(i + 1));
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

    int x = (clientWidth - sizes.at(0).width()) / 2;
    for (int i = 1; i < buttons.size(); ++i)
        x -= sizes.at(0).width() / 2 + 4;
    // Only captions wider than the standard button can push the row past the right edge.
    x = std::max(std::min(x, clientWidth - 8 - rowWidth), 8);
    buttons.at(0)->setGeometry(QRect(QPoint(x, y), sizes.at(0)));
    buttons.at(0)->setDefault(true);
    x += sizes.at(0).width() + 8;
    y += sizes.at(0).height() + 8;
    for (int i = 1; i < buttons.size(); ++i) {
        buttons.at(i)->setGeometry(QRect(QPoint(x, y - sizes.at(i).height() - 8), sizes.at(i)));
        x += sizes.at(i).width() + 8;
    }
    form->SetClientSize(clientWidth, y);
    form->SetEscapeResult(EscapeButton(captions));
    buttons.at(0)->setFocus();

    const int sound = PlayKindSound(kind);
    if (sound)
        QObject::connect(form.get(), &QObject::destroyed, [sound] { platform::StopSound(sound); });

    const int r = ExecModal(form.get());
    form.reset();
    return (r >= 1 && r <= 3) ? static_cast<DialogResult>(r) : DialogResult::Closed;
}

DialogResult ShowError(const QString &caption, const QString &text) {
    return ShowDialog(caption, text, QStringLiteral("OK"), QString(), QString(), DialogKind::Error);
}

DialogResult ShowNotice(const QString &caption, const QString &text) {
    return ShowDialog(caption, text, QStringLiteral("OK"), QString(), QString(), DialogKind::Information);
}

DialogResult AskYesNo(const QString &caption, const QString &text) {
    return ShowDialog(caption, text, QStringLiteral("Да"), QStringLiteral("Нет"), QString(),
                      DialogKind::Question);
}

void ShowPlainMessage(const QString &caption, const QString &text) {
    ShowStandardBox(QMessageBox::NoIcon, caption.isEmpty() ? support::AppTitle() : caption, text);
}

void InstallConvertErrorBox() {
    SetConvertMessageHandler(
        [](const QString &message) { ShowStandardBox(QMessageBox::Critical, support::AppTitle(), message); });
}

} // namespace ui
