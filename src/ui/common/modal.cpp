#include "ui/common/modal.h"

#include "platform/testmode.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <optional>

namespace ui {

namespace {

struct ModalState {
    std::deque<testing::ModalScript> scripts;
    std::deque<QString> fileNames;
    QStringList unexpected;
    bool testMode = false;
};

ModalState &State() {
    static ModalState s;
    return s;
}

QString Describe(QWidget *window) {
    const QString text = testing::WindowText(window);
    QString d = window->windowTitle();
    if (!text.isEmpty())
        d += QStringLiteral(": ") + QString(text).replace(u'\n', QStringLiteral(" | "));
    return d;
}

// Closes a window that nobody will close in a test.
void CloseUnattended(QDialog *dialog, const QString &why) {
    State().unexpected << why + QStringLiteral(" ") + Describe(dialog);
    QPointer<QDialog> guard(dialog);
    dialog->done(QDialog::Rejected);
    // A window whose own done() refuses to close (it asked a question nobody answered) is
    // closed without it, so the test does not wait for ever.
    if (guard && guard->isVisible())
        guard->QDialog::done(QDialog::Rejected);
}

// Turns one pattern list "*.txt;*.ini" into the toolkit's "*.txt *.ini".
QString ConvertPatterns(const QString &patterns) {
    QStringList parts;
    for (QString p : patterns.split(u';', Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p.isEmpty())
            continue;
        if (p == QStringLiteral("*.*"))
            p = QStringLiteral("*");
        if (!parts.contains(p))
            parts << p;
    }
    if (parts.isEmpty())
        parts << QStringLiteral("*");
    return parts.join(u' ');
}

} // namespace

QString StripMnemonics(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text.at(i);
    }
    return out;
}

QString ConvertFileFilter(const QString &pipeFilter) {
    if (!pipeFilter.contains(u'|'))
        return pipeFilter;
    const QStringList items = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i < items.size(); i += 2) {
        QString desc = items.at(i).trimmed();
        const QString rawPatterns = i + 1 < items.size() ? items.at(i + 1) : QString();
        const QString patterns = ConvertPatterns(rawPatterns);
        if (desc.isEmpty())
            desc = patterns;
        // The description usually names its patterns in parentheses already; the toolkit reads
        // the patterns from there, so they are replaced rather than repeated.
        const qsizetype open = desc.lastIndexOf(u'(');
        if (desc.endsWith(u')') && open >= 0) {
            const QString inside = desc.mid(open + 1, desc.size() - open - 2);
            if (inside.contains(u'*') || inside.contains(u'?'))
                desc = desc.left(open).trimmed();
        }
        filters << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

int ExecModal(QDialog *dialog) {
    if (!dialog)
        return QDialog::Rejected;
    if (!testing::TestMode())
        return dialog->exec();

    ModalState &st = State();
    std::optional<testing::ModalScript> script;
    if (!st.scripts.empty()) {
        script = std::move(st.scripts.front());
        st.scripts.pop_front();
    }
    QPointer<QDialog> guard(dialog);
    // Runs inside exec()'s event loop, after the window has been shown.
    QTimer::singleShot(0, dialog, [guard, script]() mutable {
        if (!guard || !guard->isVisible())
            return;
        if (!script || !*script) {
            CloseUnattended(guard, QStringLiteral("[нет сценария]"));
            return;
        }
        (*script)(guard);
        if (!guard || !guard->isVisible())
            return;
        // The script may have closed the window through a queued event; look once more later.
        QTimer::singleShot(0, guard, [guard] {
            if (guard && guard->isVisible())
                CloseUnattended(guard, QStringLiteral("[оставлено открытым]"));
        });
    });
    return dialog->exec();
}

namespace {

QString TakeFileName(const QString &caption) {
    ModalState &st = State();
    if (st.fileNames.empty()) {
        st.unexpected << QStringLiteral("[нет имени файла] ") + caption;
        return {};
    }
    QString name = st.fileNames.front();
    st.fileNames.pop_front();
    return name;
}

} // namespace

QWidget *FileDialogOwner(QWidget *parent) {
    QWidget *w = parent ? parent->window() : nullptr;
    while (w && !w->isVisible() && w->parentWidget())
        w = w->parentWidget()->window();
    return w && w->isVisible() ? w : parent;
}

QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &filter) {
    if (testing::TestMode())
        return TakeFileName(caption);
    return QFileDialog::getOpenFileName(FileDialogOwner(parent), caption, QString(),
                                        ConvertFileFilter(filter), nullptr, QFileDialog::DontUseNativeDialog);
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &filter) {
    return GetSaveFileName(parent, caption, filter, QString());
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &suggested) {
    if (testing::TestMode())
        return TakeFileName(caption);
    return QFileDialog::getSaveFileName(FileDialogOwner(parent), caption, suggested,
                                        ConvertFileFilter(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

namespace testing {

void PushModalScript(ModalScript script) {
    State().scripts.push_back(std::move(script));
}

void PushFileName(const QString &fileName) {
    State().fileNames.push_back(fileName);
}

void SetTestMode(bool on) {
    State().testMode = on;
    // Once a program has been in test mode it never starts a process or plays a sound again.
    if (on)
        platform::testing::SetTestMode(true);
}

bool TestMode() {
    return State().testMode;
}

int PendingScripts() {
    return int(State().scripts.size());
}

int PendingFileNames() {
    return int(State().fileNames.size());
}

void ResetModalTesting() {
    ModalState &st = State();
    st.scripts.clear();
    st.fileNames.clear();
    st.unexpected.clear();
}

QStringList TakeUnexpected() {
    QStringList out;
    out.swap(State().unexpected);
    return out;
}

QAbstractButton *FindButton(QWidget *window, const QString &text) {
    if (!window)
        return nullptr;
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (b->text() == text)
            return b;
    const QString wanted = StripMnemonics(text);
    for (QAbstractButton *b : buttons)
        if (StripMnemonics(b->text()) == wanted)
            return b;
    return nullptr;
}

void ClickButton(QDialog *window, const QString &text) {
    QAbstractButton *b = FindButton(window, text);
    if (!b) {
        State().unexpected << QStringLiteral("[нет кнопки \"%1\"] ").arg(text) +
                                  (window ? Describe(window) : QString());
        return;
    }
    if (!b->isEnabled()) {
        State().unexpected << QStringLiteral("[кнопка \"%1\" недоступна] ").arg(text) + Describe(window);
        return;
    }
    b->click();
}

QString WindowText(QWidget *window) {
    if (!window)
        return {};
    QStringList texts;
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!l->text().isEmpty())
            texts << l->text();
    }
    return texts.join(u'\n');
}

} // namespace testing

} // namespace ui
