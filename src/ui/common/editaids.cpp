#include "ui/common/editaids.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

bool IsRedoKey(const QKeyEvent *key) {
    return key->key() == Qt::Key_Y && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

class RedoKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!IsRedoKey(key))
            return false;
        // The field takes the key before any shortcut of the window does.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            line->redo();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->redo();
        else if (auto *rich = qobject_cast<QTextEdit *>(watched))
            rich->redo();
        return true;
    }
};

// A button that is enabled while its field is.
class FollowEnabled : public QObject {
public:
    FollowEnabled(QWidget *field, QWidget *button) : QObject(field), m_button(button) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::EnabledChange && m_button)
            m_button->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QPointer<QWidget> m_button;
};

// The calendar under the field, kept on the screen.
void ShowCalendar(QLineEdit *field, QWidget *button) {
    auto *popup = new QWidget(button, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("CalendarPopup"));
    calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate typed = QDate::fromString(field->text(), kDateFormat);
    calendar->setSelectedDate(typed.isValid() ? typed : QDate::currentDate());
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar);
    const auto pick = [field, popup](QDate date) {
        if (!date.isValid())
            return;
        // As if typed: the field's own undo step and its edit signals.
        field->selectAll();
        field->insert(date.toString(kDateFormat));
        field->setFocus(Qt::PopupFocusReason);
        popup->close();
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, popup, pick);
    QObject::connect(calendar, &QCalendarWidget::activated, popup, pick);
    popup->adjustSize();
    QPoint at = field->mapToGlobal(QPoint(0, field->height()));
    if (const QScreen *screen = field->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + popup->height() > area.bottom())
            at.setY(field->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
        at.setY(std::max(at.y(), area.top()));
    }
    popup->move(at);
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace

void AddRedoKey(QWidget *edit) {
    if (!edit)
        return;
    static RedoKeyFilter *filter = nullptr;
    if (!filter)
        filter = new RedoKeyFilter(QCoreApplication::instance());
    edit->installEventFilter(filter);
}

void AddRedoKeys(QWidget *window) {
    for (QWidget *edit : window->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(edit) || qobject_cast<QPlainTextEdit *>(edit) ||
            qobject_cast<QTextEdit *>(edit))
            AddRedoKey(edit);
}

QWidget *NewCalendarButton(QLineEdit *field, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(field->objectName() + QStringLiteral("Calendar"));
    button->setText(QStringLiteral("…"));
    button->setIcon(QIcon::fromTheme(QStringLiteral("x-office-calendar")));
    button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    button->setToolTip(QStringLiteral("Выбрать дату в календаре"));
    button->setAccessibleName(QStringLiteral("Календарь"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedHeight(std::max(field->sizeHint().height(), 18));
    QObject::connect(button, &QToolButton::clicked, field, [field, button] { ShowCalendar(field, button); });
    // The button follows the field's availability.
    button->setEnabled(field->isEnabled());
    new FollowEnabled(field, button);
    return button;
}

} // namespace ui
