// Reading a statement file on a worker thread.
#include "ui/dialogs/statementfileloader.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>
#include <memory>

namespace ui {

namespace {

constexpr int kProgressDelayMs = 400; // a quick read shows no window at all

} // namespace

bool LoadStatementSource(QWidget *parent, const QString &fileName, platform::StatementSource &source,
                         QString *error) {
    std::atomic_bool cancel{false};
    bool ok = false;
    QString reason;
    QProgressDialog progress(QStringLiteral("Чтение выписки..."), QStringLiteral("Отмена"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("statementProgress"));
    progress.setWindowTitle(QStringLiteral("Сверка с выпиской банка"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // As wide as its longest text from the start: the window keeps its size while the pages count.
    progress.setMinimumWidth(
        progress.fontMetrics().horizontalAdvance(QStringLiteral("Чтение выписки: страница 00000 из 00000")) +
        progress.fontMetrics().height() * 4);
    // Shown by the delay below only: never by the dialog's own timer or by its first value.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    QPointer<QProgressDialog> shown(&progress);
    const auto onPage = [shown](int done, int pages) {
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, done, pages] {
                if (!shown)
                    return;
                shown->setMaximum(pages);
                shown->setValue(done);
                shown->setLabelText(QStringLiteral("Чтение выписки: страница %1 из %2").arg(done).arg(pages));
            },
            Qt::QueuedConnection);
    };
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { ok = platform::ReadStatementSource(fileName, source, &reason, &cancel, onPage); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    worker->start();
    delay.start(kProgressDelayMs);
    // A moment with the windows painted but deaf to clicks, then the progress window that blocks
    // the one behind it and takes its own "Отмена".
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!worker->isFinished()) {
        progress.show();
        loop.exec();
    }
    worker->wait();
    delay.stop();
    progress.hide();
    if (error)
        *error = cancel ? QString() : reason;
    return ok && !cancel;
}

} // namespace ui
