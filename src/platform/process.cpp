/*
 * Starts other programs detached, either for real through QProcess or through a replaceable
 * starter function that tests install. A command line is split by SplitCommandLine into a program
 * and its arguments, and every start goes through Start. Start asks the installed starter first,
 * then refuses in test mode, and only then calls QProcess::startDetached. The starter is one
 * function-local static shared by all calls, and SetProcessStarter replaces it.
 */
#include "platform/process.h"

#include "platform/testmode.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

// A function-local static, so the starter exists before its first use; an empty function means no
// starter is installed.
ProcessStarter &Starter() {
    static ProcessStarter starter;
    return starter;
}

bool Start(const QString &program, const QStringList &args) {
    if (program.isEmpty())
        return false;
    if (const ProcessStarter &s = Starter())
        return s(program, args);
    if (testing::TestMode())
        return false;
    return QProcess::startDetached(program, args);
}

} // namespace

// Example trace for a, space, two quotes, space, b: 'a' ends at the first space; the two quotes
// toggle quoted on and off and set inElement, so the next space pushes an empty element; then 'b'
// follows, giving {a, empty, b}.
QStringList SplitCommandLine(const QString &commandLine) {
    QStringList parts;
    QString current;
    bool inElement = false; // something (even an empty quoted stretch) has been seen
    bool quoted = false;
    for (const QChar ch : commandLine) {
        if (ch == u'"') {
            quoted = !quoted;
            inElement = true;
        } else if (!quoted && (ch == u' ' || ch == u'\t')) {
            if (inElement) {
                parts << current;
                current.clear();
                inElement = false;
            }
        } else {
            current += ch;
            inElement = true;
        }
    }
    // Pushes the last element, since no trailing blank closed it.
    if (inElement)
        parts << current;
    return parts;
}

bool RunCommandLine(const QString &commandLine) {
    QStringList parts = SplitCommandLine(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return Start(program, parts);
}

bool OpenInTextEditor(const QString &path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return Start(QStringLiteral("notepad.exe"), {path});
#else
    // With a starter or in test mode the call goes through Start, so tests see ("xdg-open",
    // {path}) and the desktop service is never touched; in test mode without a starter Start
    // returns false.
    if (Starter() || testing::TestMode())
        return Start(QStringLiteral("xdg-open"), {path});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

void SetProcessStarter(ProcessStarter starter) {
    Starter() = std::move(starter);
}

} // namespace platform
