#include "ui/extras/updaterwindow.h"

#include "platform/download.h"
#include "platform/process.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/codebuiltdialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

namespace ui {

namespace {

// The client width of a window 600 pixels wide from frame to frame.
constexpr int kClientWidth = 584;

void SetTextColor(QWidget *w, const QColor &color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

QLabel *WrappedLabel(QWidget *parent, const QString &text, const QFont &font, const QColor &color, int y) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setText(text);
    SetTextColor(label, color);
    const int width = kClientWidth - 16;
    label->setGeometry(8, y, width, label->heightForWidth(width));
    return label;
}

QPushButton *Button(QWidget *parent, const QString &text, int minWidth) {
    auto *b = new QPushButton(text, parent);
    const QSize hint = b->sizeHint();
    b->resize(qMax(minWidth, hint.width()), qMax(25, hint.height()));
    return b;
}

// An address box with its "<- Авто" button at the right; returns the y below them.
int AddressRow(QLineEdit *edit, QPushButton *autoButton, const QFont &font, int y) {
    edit->setFont(font);
    const int editHeight = qMax(25, edit->sizeHint().height());
    edit->setGeometry(8, y, kClientWidth - 95, editHeight);
    autoButton->move(kClientWidth - autoButton->width() - 8, y);
    return y + qMax(editHeight, autoButton->height()) + 4;
}

const QString kDownloadFailed = QStringLiteral("К сожалению, программу обновлений не удалось обновить.");
const QString kDownloadError = QStringLiteral("Ошибка загрузки!");

// The controls and the state of a download in the window.
struct DownloadUi {
    QLabel *status = nullptr;
    QLineEdit *folder = nullptr;
    QProgressBar *progress = nullptr;
    QPushButton *cancel = nullptr;
    QList<QWidget *> idleOnly; // the controls that wait while a download runs
    platform::UpdaterDownload *download = nullptr;
    QString exe, backup;
    bool movedAside = false;

    void setRunning(bool running) {
        progress->setVisible(running);
        cancel->setVisible(running);
        cancel->setEnabled(running);
        for (QWidget *w : idleOnly)
            w->setEnabled(!running);
        if (running) {
            progress->setRange(0, 0); // busy until the size is known
            progress->setValue(0);
        }
    }

    // The updater that was there before the download comes back when no new one arrived.
    void restoreOld() {
        if (movedAside && !QFileInfo::exists(exe))
            QFile::rename(backup, exe);
        movedAside = false;
    }
};

void DownloadFailed(const QString &reason) {
    ShowError(kDownloadError,
              reason.isEmpty() ? kDownloadFailed : kDownloadFailed + QStringLiteral("\r\n\r\n") + reason);
}

// The button "Загрузить ...": asks, moves the present updater aside and starts the download; the
// window stays responsive while it runs (DownloadFinished ends it).
void DownloadUpdater(const std::shared_ptr<DownloadUi> &ui) {
    if (ui->download->running())
        return;
    ui->exe = support::UpdaterExePath();
    const bool present = ShowUpdaterPresence(ui->status);
    if (present) {
        if (AskYesNo(QStringLiteral("Уточнение..."),
                     QStringLiteral("Программа обновлений уже загружена на Ваш компьютер.\r\n"
                                    "Вы действительно ее хотите скачать еще раз?")) != DialogResult::First)
            return;
    }
    QString local;
    QString address;
    platform::UpdaterAddresses(ui->folder->text(), QString(), local, address);
    if (platform::UpdaterPublicKey().isEmpty()) {
        DownloadFailed(platform::DownloadResultText(platform::UpdaterDownload::Result::NoKey, 0, local));
        return;
    }
    // The present updater is moved aside rather than deleted at once: when the download fails,
    // it is put back, so a failed attempt never leaves the user without the updater they had.
    // A copy that cannot be removed now (still running) goes at the program's next start.
    ui->backup = support::OldUpdaterPath();
    ui->movedAside = false;
    if (present) {
        QFile::remove(ui->backup);
        ui->movedAside = QFile::rename(ui->exe, ui->backup);
    }
    if (QFileInfo::exists(ui->exe)) {
        ShowError(kDownloadError,
                  QStringLiteral("Программу обновлений не удалось обновить.\r\n\r\n"
                                 "Возможные причины:\r\n"
                                 "1) программа обновлений запущена;\r\n"
                                 "2) существует запрет на изменение файлов в папке.\r\n\r\n"
                                 "Таким образом, не получилось удалить старую версию программы. "
                                 "Повторите попытку позднее."));
        return;
    }
    if (!ui->download->start(address, local)) {
        ui->restoreOld();
        DownloadFailed(platform::DownloadResultText(ui->download->result(), 0, local));
        ShowUpdaterPresence(ui->status);
        return;
    }
    ui->status->setText(QStringLiteral("Началась загрузка программы обновлений..."));
    ui->setRunning(true);
}

void DownloadFinished(const std::shared_ptr<DownloadUi> &ui, platform::UpdaterDownload::Result result) {
    using R = platform::UpdaterDownload::Result;
    ui->setRunning(false);
    const qint64 size = support::FileSizeOf(ui->exe);
    if (result == R::Ok && size > 0) {
        if (ui->movedAside)
            QFile::remove(ui->backup);
        ui->movedAside = false;
        ShowUpdaterPresence(ui->status);
        ShowNotice(QStringLiteral("Загрузка завершена!"),
                   QStringLiteral("Размер файла: %1")
                       .arg(support::CountWithNoun(size, QStringLiteral("байт"), QStringLiteral("байта"),
                                                   QStringLiteral("байт"))));
        return;
    }
    ui->restoreOld();
    ShowUpdaterPresence(ui->status);
    if (result == R::Cancelled) {
        ui->status->setText(ui->status->text() + QStringLiteral(" (загрузка отменена)"));
        return;
    }
    DownloadFailed(platform::DownloadResultText(result, ui->download->httpStatus(), ui->exe));
}

// The button "Запустить ...".
void StartUpdater() {
    const QString exe = support::UpdaterExePath();
    const QString name = support::UpdaterFileName();
    if (!QFileInfo(exe).isFile()) {
        ShowError(QStringLiteral("Ошибка запуска!"),
                  QStringLiteral("Программа обновлений \"%1\" не найдена рядом с программой.\r\n"
                                 "Сначала загрузите ее кнопкой \"Загрузить \"%1\"\".")
                      .arg(name));
        return;
    }
    if (!platform::RunCommandLine(QStringLiteral("\"%1\"").arg(exe)))
        ShowError(QStringLiteral("Ошибка запуска!"),
                  QStringLiteral("Программу обновлений \"%1\" не удалось запустить.").arg(name));
}

// The updater window's controls, made from the top down; y is where the next row goes.
struct UpdaterForm {
    CodeBuiltDialog *f = nullptr;
    QFont bold12;
    QFont regular12;
    QString updater;         // the updater's file name
    bool selfUpdate = false; // the program may download its updater (not a packaged one)
    int y = 0;
    QCheckBox *check = nullptr;
    QLabel *status = nullptr;
    QLineEdit *edit1 = nullptr; // the updater's address
    QPushButton *auto1 = nullptr;
    QPushButton *download = nullptr;
    QPushButton *run = nullptr;
    QLineEdit *edit2 = nullptr; // the program's address
    QPushButton *auto2 = nullptr;
    QPushButton *save = nullptr;
    std::shared_ptr<DownloadUi> downloadUi;
};

// "Обновлять программу...", what the updater is, whether it is present and why downloads may not
// be offered.
void AddUpdaterHeading(UpdaterForm &form, ProgramSettings &settings) {
    CodeBuiltDialog *f = form.f;
    int &y = form.y;
    const QFont &bold12 = form.bold12;
    const QString &updater = form.updater;

    QCheckBox *check = form.check =
        new QCheckBox(QStringLiteral("Обновлять программу и ее элементы (файлы)"), f);
    check->setObjectName(QStringLiteral("CheckBox"));
    check->setFont(bold12);
    check->setChecked(settings.checkForUpdates());
    check->setGeometry(8, 8, qMax(450, check->sizeHint().width()), qMax(17, check->sizeHint().height()));
    y = check->y() + check->height() + 8;

    QLabel *intro = WrappedLabel(
        f,
        QStringLiteral("Для начала необходима программа обновлений \"%1\", которая выпускается отдельно.")
            .arg(updater),
        bold12, QColor(0x00, 0x80, 0x00), y);
    intro->setToolTip(
        QStringLiteral("Программа обновлений позволяет обновлять компоненты программы \"%1\".\r\n"
                       "Обновляемая программа должна быть закрыта (не запущена), тогда \"%2\" "
                       "сможет ее обновить.")
            .arg(support::AppTitle(), updater));
    y = intro->y() + intro->height() + 8;

    QLabel *status = form.status = new QLabel(f);
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setTextFormat(Qt::PlainText);
    status->setFont(bold12);
    ShowUpdaterPresence(status);
    status->setGeometry(8, y, kClientWidth - 16, status->sizeHint().height());
    // Why downloads are not offered: an installed program is updated by the package manager (the
    // request to download the updater would only mislead); a build without the signing key cannot
    // check what it would download.
    const bool selfUpdate = form.selfUpdate = support::SelfUpdateAllowed();
    if (selfUpdate)
        y = status->y() + status->height() + 8;
    else
        status->hide();

    const bool haveKey = !platform::UpdaterPublicKey().isEmpty();
    if (!selfUpdate || !haveKey) {
        QLabel *notice = WrappedLabel(
            f,
            !selfUpdate ? support::PackagedUpdatesText()
                        : QStringLiteral("В этой сборке программы не задан ключ проверки подписи: загрузка "
                                         "программы обновлений невозможна."),
            f->font(), QColor(0x80, 0x00, 0x00), y);
        notice->setObjectName(QStringLiteral("UpdateNotice"));
        y = notice->y() + notice->height() + 8;
    }
}

// The updater's address with "<- Авто", and the buttons that download and start it.
void AddUpdaterRow(UpdaterForm &form) {
    CodeBuiltDialog *f = form.f;
    int &y = form.y;
    const QFont &bold12 = form.bold12;
    const QFont &regular12 = form.regular12;
    const QString &updater = form.updater;

    QLabel *updaterPrompt = WrappedLabel(
        f, QStringLiteral("Введите Интернет-адрес программы обновлений \"%1\" (указать папку):").arg(updater),
        bold12, QColor(0xFF, 0x00, 0x00), y);
    y = updaterPrompt->y() + updaterPrompt->height() + 4;

    QLineEdit *edit1 = form.edit1 = new QLineEdit(f);
    edit1->setObjectName(QStringLiteral("listAddressEdit"));
    const QString line0 = support::ListLine(support::UpdaterList(), 0);
    edit1->setText(line0.isEmpty() ? support::UpdaterBaseUrl() : line0);
    QPushButton *auto1 = form.auto1 = Button(f, QStringLiteral("<- Авто"), 75);
    auto1->setObjectName(QStringLiteral("listAddressAutoButton"));
    QObject::connect(auto1, &QPushButton::clicked, f, [edit1] { edit1->setText(support::UpdaterBaseUrl()); });
    y = AddressRow(edit1, auto1, regular12, y);

    QPushButton *download = form.download = Button(f, QStringLiteral("Загрузить \"%1\"").arg(updater), 170);
    download->setObjectName(QStringLiteral("DownloadButton"));
    download->move(8, y);
    QPushButton *run = form.run = Button(f, QStringLiteral("Запустить \"%1\"").arg(updater), 170);
    run->setObjectName(QStringLiteral("RunButton"));
    run->move(qMax(185, download->x() + download->width() + 7), y);
    QObject::connect(run, &QPushButton::clicked, f, [] { StartUpdater(); });
    y = qMax(download->y() + download->height(), run->y() + run->height()) + 4;
}

// The download's progress and its cancel button, shown while it runs.
void AddDownloadProgress(UpdaterForm &form) {
    CodeBuiltDialog *f = form.f;
    int &y = form.y;

    auto ui = form.downloadUi = std::make_shared<DownloadUi>();
    ui->status = form.status;
    ui->folder = form.edit1;
    ui->download = new platform::UpdaterDownload(f);
    QPushButton *cancel = Button(f, QStringLiteral("Отменить загрузку"), 150);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->move(kClientWidth - cancel->width() - 8, y);
    ui->cancel = cancel;
    ui->progress = new QProgressBar(f);
    ui->progress->setObjectName(QStringLiteral("DownloadProgress"));
    ui->progress->setGeometry(8, y, cancel->x() - 8 - 8, cancel->height());
    ui->progress->setTextVisible(true);
    y = cancel->y() + cancel->height() + 8;
    QObject::connect(cancel, &QPushButton::clicked, f, [ui] { ui->download->cancel(); });
    QObject::connect(ui->download, &platform::UpdaterDownload::progress, f,
                     [ui](qint64 received, qint64 total) {
                         if (total > 0) {
                             // The bar counts kilobytes: an int holds any size allowed.
                             ui->progress->setRange(0, int(total / 1024) + 1);
                             ui->progress->setValue(int(received / 1024));
                         }
                     });
    QObject::connect(ui->download, &platform::UpdaterDownload::finished, f,
                     [ui](platform::UpdaterDownload::Result result) { DownloadFinished(ui, result); });
    QObject::connect(form.download, &QPushButton::clicked, f, [ui] { DownloadUpdater(ui); });
    // Closing the window ends a running download; the old updater is put back.
    QObject::connect(f, &QDialog::finished, f, [ui] {
        if (ui->download->running()) {
            ui->download->disconnect();
            ui->download->cancel();
            ui->restoreOld();
        }
    });
}

// The address of the program to update, with "<- Авто".
void AddProgramRow(UpdaterForm &form, const QString &programPage) {
    CodeBuiltDialog *f = form.f;
    int &y = form.y;
    const QFont &bold12 = form.bold12;
    const QFont &regular12 = form.regular12;

    QLabel *programPrompt = WrappedLabel(
        f,
        QStringLiteral("Введите Интернет-адрес используемой программы \"%1\", которую необходимо обновить "
                       "(указать папку):")
            .arg(support::AppTitle()),
        bold12, QColor(0xFF, 0x00, 0x00), y);
    y = programPrompt->y() + programPrompt->height() + 4;

    QLineEdit *edit2 = form.edit2 = new QLineEdit(f);
    edit2->setObjectName(QStringLiteral("programPageEdit"));
    edit2->setText(support::ListLine(support::UpdaterList(), 2));
    QPushButton *auto2 = form.auto2 = Button(f, QStringLiteral("<- Авто"), 75);
    auto2->setObjectName(QStringLiteral("programPageAutoButton"));
    QObject::connect(auto2, &QPushButton::clicked, f, [edit2, programPage] {
        edit2->setText(programPage.isEmpty() ? support::ListLine(support::UpdaterList(), 2) : programPage);
    });
    y = AddressRow(edit2, auto2, regular12, y);
}

// "Сохранить и закрыть это окно": the setting and both addresses saved, the window closed.
void AddSaveButton(UpdaterForm &form, ProgramSettings &settings) {
    CodeBuiltDialog *f = form.f;
    int &y = form.y;

    QPushButton *save = form.save = Button(f, QStringLiteral("Сохранить и закрыть это окно"), 170);
    save->setObjectName(QStringLiteral("SaveButton"));
    save->setDefault(true);
    save->move(kClientWidth - save->width() - 8, y);
    DownloadUi &ui = *form.downloadUi;
    ui.idleOnly = {form.download, form.run, save, form.auto1, form.edit1};
    ui.setRunning(false);
    if (!form.selfUpdate) {
        form.download->setEnabled(false);
        form.run->setEnabled(false);
        form.check->setEnabled(false);
        ui.idleOnly.clear();
    }
    QObject::connect(
        save, &QPushButton::clicked, f,
        [f, check = form.check, edit1 = form.edit1, edit2 = form.edit2, &settings] {
            const bool settingsSaved = settings.setCheckForUpdates(check->isChecked());
            QStringList &list = support::UpdaterList();
            support::SetListLine(list, 0, edit1->text());
            support::SetListLine(list, 2, edit2->text());
            const bool listSaved = support::SaveListFile(list, support::UpdaterListFile());
            if (!settingsSaved || !listSaved) {
                // The window stays open: the user can try again or close it.
                ShowError(QStringLiteral("Ошибка сохранения!"),
                          QStringLiteral("Не удалось сохранить файл \"%1\".")
                              .arg(QDir::toNativeSeparators(!settingsSaved ? settings.fileName()
                                                                           : support::UpdaterListFile())));
                return;
            }
            f->accept();
        });
}

} // namespace

bool ShowUpdaterPresence(QLabel *label) {
    const bool present = QFileInfo(support::UpdaterExePath()).isFile();
    if (label) {
        if (present) {
            label->setText(QStringLiteral("Программа обновлений уже загружена!"));
            SetTextColor(label, QColor(0x00, 0x00, 0xFF));
        } else {
            label->setText(QStringLiteral("НЕТ программы обновления! Пожалуйста, загрузите..."));
            SetTextColor(label, QColor(0xFF, 0x00, 0xFF));
        }
    }
    return present;
}

void ShowUpdaterWindow(ProgramSettings &settings, const QString &programPage) {
    auto window = std::make_unique<CodeBuiltDialog>();
    CodeBuiltDialog *f = window.get();
    f->setObjectName(QStringLiteral("UpdaterWindow"));
    f->setWindowTitle(QStringLiteral("Обновление программ"));

    UpdaterForm form;
    form.f = f;
    form.bold12 = f->font();
    form.bold12.setPointSize(12);
    form.bold12.setBold(true);
    form.regular12 = f->font();
    form.regular12.setPointSize(12);
    form.updater = support::UpdaterFileName();
    AddUpdaterHeading(form, settings);
    AddUpdaterRow(form);
    AddDownloadProgress(form);
    AddProgramRow(form, programPage);
    AddSaveButton(form, settings);

    // The address of this program comes first in the tab order.
    QWidget::setTabOrder(form.edit2, form.auto2);
    QWidget::setTabOrder(form.auto2, form.save);
    QWidget::setTabOrder(form.save, form.check);
    QWidget::setTabOrder(form.check, form.edit1);
    QWidget::setTabOrder(form.edit1, form.auto1);
    QWidget::setTabOrder(form.auto1, form.download);
    QWidget::setTabOrder(form.download, form.run);
    form.edit2->setFocus();

    f->SetClientSize(kClientWidth, form.save->y() + form.save->height() + 8);
    ExecModal(f);
}
} // namespace ui
