#include "ui/common/dialogparts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <climits>

namespace ui {

QString DisplayText(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QSize ButtonSize(const QPushButton *button) {
    const QSize hint = button->sizeHint();
    return {std::max(kMinButtonWidth, hint.width()), std::max(kMinButtonHeight, hint.height())};
}

WrappedLabel::WrappedLabel(const QString &text, int wrapWidth, QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(DisplayText(text));
    flags_ = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    const QFontMetrics fm = fontMetrics();
    const QRect area(0, 0, wrapWidth, INT_MAX / 4);
    QRect br = fm.boundingRect(area, flags_, this->text());
    if (br.width() > wrapWidth) {
        flags_ |= Qt::TextWrapAnywhere;
        br = fm.boundingRect(area, flags_, this->text());
    }
    resize(std::max(br.width(), 1), std::max(br.height(), fm.height()));
}

void WrappedLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), flags_, text());
}

QDialogButtonBox *NewOkCancelButtons(QDialog *dialog) {
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ButtonCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace ui
