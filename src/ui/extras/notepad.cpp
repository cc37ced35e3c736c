#include "ui/extras/notepad.h"

#include "platform/registry.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "ui/common/convertmessages.h"
#include "ui/common/filesafety.h"
#include "ui/common/inputdialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/extras/aboutdialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <memory>

namespace ui {

namespace {

const QString kVertical = QStringLiteral("Vertical");
const QString kBoth = QStringLiteral("Both");
const QString kOtherSize = QStringLiteral("Другой...");

bool ValidFontSize(qint64 size) {
    return keys::NotepadFontSize.accepts(double(size));
}

// A number of the notepad's values: the stored one when the key takes it, else the default.
int ReadNumber(const QString &key, const SettingKey &setting) {
    const qint32 value = platform::RegReadInteger(key, setting.nameText(), qint32(setting.defaultValue));
    return setting.accepts(value) ? value : int(setting.defaultValue);
}

} // namespace

QString NotepadKey() {
    return support::FileNameOf(support::ProgramFileName(false), false) + QStringLiteral("\\NotePad");
}

QString NotepadWindow::OpenFilter() {
    return QStringLiteral("Текстовые документы (*.txt)|*.txt|Все файлы (*.*)|*.*");
}

QString NotepadWindow::SaveFilter() {
    return QStringLiteral("Текстовые документы (*.txt)|*.txt");
}

NotepadWindow::NotepadWindow(QWidget *parent) : CodeBuiltDialog(parent) {
    setObjectName(QStringLiteral("Notepad"));
    // A sizeable window with the system menu and the maximize button, no minimize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(DialogCaption(QStringLiteral("Блокнот")));
    setMinimumSize(160, 120);
    const QString key = NotepadKey();
    resize(ReadNumber(key, keys::NotepadWidth), ReadNumber(key, keys::NotepadHeight));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);

    QMenu *file = menuBar->addMenu(QStringLiteral("Файл"));
    connect(file->addAction(QStringLiteral("Создать")), &QAction::triggered, this, [this] { newText(); });
    connect(file->addAction(QStringLiteral("Открыть...")), &QAction::triggered, this, [this] { openFile(); });
    connect(file->addAction(QStringLiteral("Сохранить")), &QAction::triggered, this, [this] { save(); });
    connect(file->addAction(QStringLiteral("Сохранить как...")), &QAction::triggered, this,
            [this] { saveAs(); });
    file->addSeparator();
    connect(file->addAction(QStringLiteral("Выход")), &QAction::triggered, this, [this] { close(); });

    QMenu *format = menuBar->addMenu(QStringLiteral("Формат"));
    QMenu *sizes = format->addMenu(QStringLiteral("Размер"));
    const QStringList captions = {QStringLiteral("8 пт"),
                                  QStringLiteral("10 пт"),
                                  QStringLiteral("12 пт"),
                                  QStringLiteral("14 пт"),
                                  QStringLiteral("18 пт"),
                                  QStringLiteral("20 пт"),
                                  kOtherSize};
    for (const QString &caption : captions)
        connect(sizes->addAction(caption), &QAction::triggered, this,
                [this, caption] { chooseFontSize(caption); });
    wrapAction_ = format->addAction(QStringLiteral("Перенос по словам"));
    wrapAction_->setCheckable(true);
    connect(wrapAction_, &QAction::triggered, this, [this] { toggleWordWrap(); });

    QMenu *help = menuBar->addMenu(QStringLiteral("Справка"));
    connect(help->addAction(QStringLiteral("О программе...")), &QAction::triggered, this,
            [this] { showAbout(); });

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    layout->addWidget(memo_, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusPanel_ = new QLabel(statusBar_);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setTextFormat(Qt::PlainText);
    statusBar_->addWidget(statusPanel_, 1);
    layout->addWidget(statusBar_);

    const bool wrap =
        platform::RegReadString(key, keys::NotepadScrollBars.nameText(), kVertical) == kVertical;
    wrapAction_->setChecked(wrap);
    ApplyWordWrap(wrap);

    QFont font = memo_->font();
    font.setPointSize(ReadNumber(key, keys::NotepadFontSize));
    memo_->setFont(font);

    connect(memo_->document(), &QTextDocument::modificationChanged, this, [this] { UpdateCaption(); });
}

bool NotepadWindow::isModified() const {
    return memo_->document()->isModified();
}

void NotepadWindow::MarkUnmodified() {
    memo_->document()->setModified(false);
    UpdateCaption();
}

void NotepadWindow::SetCaption(const QString &caption) {
    caption_ = caption;
    UpdateCaption();
}

void NotepadWindow::UpdateCaption() {
    const QString caption = DialogCaption(caption_);
    setWindowTitle(isModified() ? u'*' + caption : caption);
}

bool NotepadWindow::MayDiscardText() {
    if (!isModified())
        return true;
    return MaySaveChanges(QDir::toNativeSeparators(StatusText()),
                          QStringLiteral("Сохранить изменения в новом тексте?"), [this] { return save(); });
}

QStringList NotepadWindow::Lines() const {
    return support::SplitListText(memo_->toPlainText());
}

void NotepadWindow::SetLines(const QStringList &lines) {
    QString text = support::ListText(lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_->setPlainText(text);
    MarkUnmodified();
}

QString NotepadWindow::StatusText() const {
    return statusPanel_->text();
}

void NotepadWindow::SetStatusText(const QString &text) {
    statusPanel_->setText(text);
}

int NotepadWindow::FontSize() const {
    return memo_->font().pointSize();
}

bool NotepadWindow::WordWrap() const {
    return memo_->lineWrapMode() != QPlainTextEdit::NoWrap;
}

QAction *NotepadWindow::Action(const QString &caption) const {
    for (QAction *a : findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void NotepadWindow::newText() {
    if (!MayDiscardText())
        return;
    memo_->clear();
    MarkUnmodified();
    SetStatusText(QString());
}

// A file that cannot be read is reported; the text and the file named in the status panel stay.
void NotepadWindow::openFile() {
    if (!MayDiscardText())
        return;
    const QString name = GetOpenFileName(this, QStringLiteral("Открыть"), OpenFilter());
    if (name.isEmpty())
        return;
    QStringList lines;
    if (!support::LoadListFile(lines, name)) {
        ShowError(QStringLiteral("Блокнот"),
                  QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                      .arg(QDir::toNativeSeparators(name), ReadFailureReason(name)));
        return;
    }
    SetLines(lines);
    SetStatusText(name);
}

bool NotepadWindow::save() {
    const QString name = StatusText();
    if (name.isEmpty())
        return saveAs();
    return WriteFile(name);
}

bool NotepadWindow::saveAs() {
    // The dialog does not ask before an existing file is replaced (it cannot know the extension
    // added here); the file being edited is replaced without asking, as "Сохранить" does. "Нет" to
    // replacing opens the dialog again.
    QString name;
    for (;;) {
        name = GetSaveFileName(this, QStringLiteral("Сохранить как"), SaveFilter(), name);
        if (name.isEmpty())
            return false;
        name = support::EnsureExtension(name, QStringLiteral("txt"));
        if (name == StatusText() || ConfirmReplaceFile(name))
            break;
    }
    if (!WriteFile(name))
        return false;
    SetStatusText(name);
    return true;
}

// Writes the text; a failure is reported and leaves the text, its changed state and any earlier
// file as they were.
bool NotepadWindow::WriteFile(const QString &name) {
    const QStringList lines = Lines();
    if (!ConfirmCodePage(lines, LinePlace))
        return false;
    if (!support::SaveListFile(lines, name)) {
        const qint64 bytes = support::EncodeCp1251(support::ListText(lines)).size();
        ShowError(QStringLiteral("Блокнот"),
                  QStringLiteral("Не удалось сохранить файл \"%1\": %2. Текст остался в окне.")
                      .arg(QDir::toNativeSeparators(name), WriteFailureReason(name, bytes)));
        return false;
    }
    MarkUnmodified();
    return true;
}

void NotepadWindow::chooseFontSize(const QString &caption) {
    qint64 size = 0;
    const qsizetype blank = caption.indexOf(u' ');
    if (blank >= 0)
        size = ui::TextToInt(caption.left(blank));
    else
        size = InputNumber(QStringLiteral("Блокнот"), QStringLiteral("Пожалуйста, введите размер шрифта:"),
                           FontSize());
    if (size <= 0)
        return;
    // A size beyond what any text editor offers would only exhaust memory drawing the glyphs.
    if (!ValidFontSize(size))
        return;
    SetFontSize(int(size));
}

void NotepadWindow::SetFontSize(int size) {
    QFont font = memo_->font();
    font.setPointSize(size);
    memo_->setFont(font);
    platform::RegWriteInteger(NotepadKey(), keys::NotepadFontSize.nameText(), size);
}

void NotepadWindow::toggleWordWrap() {
    // The action has already flipped its tick.
    const bool wrap = wrapAction_->isChecked();
    ApplyWordWrap(wrap);
    platform::RegWriteString(NotepadKey(), keys::NotepadScrollBars.nameText(), wrap ? kVertical : kBoth);
}

void NotepadWindow::ApplyWordWrap(bool wrap) {
    memo_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo_->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void NotepadWindow::showAbout() {
    ShowAboutBox(QStringLiteral("Блокнот"),
                 QStringLiteral("Это подпрограмма, входящая в комплект основных программ"),
                 QStringLiteral("2.1"), QStringLiteral("14.07.2015"), QStringLiteral("21.04.2024"), {});
}

void NotepadWindow::StoreWindowSize() {
    const QString key = NotepadKey();
    // The size of the window as the user left it (restored, not maximized).
    const QSize size = isMaximized() ? normalGeometry().size() : this->size();
    if (size.width() > 0 && size.height() > 0) {
        platform::RegWriteInteger(key, keys::NotepadWidth.nameText(), size.width());
        platform::RegWriteInteger(key, keys::NotepadHeight.nameText(), size.height());
    }
}

// Closing (the close box, "Выход") goes through done(), which may refuse.
void NotepadWindow::closeEvent(QCloseEvent *event) {
    CodeBuiltDialog::closeEvent(event);
}

void NotepadWindow::done(int result) {
    if (isVisible()) {
        if (!MayDiscardText())
            return;
        StoreWindowSize();
    }
    CodeBuiltDialog::done(result);
}

QDialog *ShowNotepad(const QString &heading, QStringList &lines, const QString &statusText, bool modal) {
    // A help window opened from a modal dialog belongs to that dialog: it shows in front of it and
    // takes input while the dialog stays open (any other window is blocked by the dialog).
    QWidget *owner = modal ? nullptr : QApplication::activeModalWidget();
    auto *form = new NotepadWindow(owner);
    form->setAccessibleName(heading);
    form->SetLines(lines);
    form->SetStatusText(statusText);
    if (modal) {
        ExecModal(form);
        lines = form->Lines();
        delete form;
        return nullptr;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, even while help windows are still open.
    form->setAttribute(Qt::WA_QuitOnClose, false);
    if (auto *dialog = qobject_cast<QDialog *>(owner)) {
        // Once the dialog closes, the help window stays open on its own.
        // (Hiding the dialog may hide the windows it owns; only a help window that the user has
        // closed stays closed.)
        auto link = std::make_shared<QMetaObject::Connection>();
        auto closed = std::make_shared<bool>(false);
        QObject::connect(form, &QDialog::finished, form, [closed] { *closed = true; });
        *link = QObject::connect(dialog, &QDialog::finished, form, [form, link, closed] {
            QObject::disconnect(*link);
            const QRect place = form->geometry();
            form->setParent(nullptr, form->windowFlags());
            form->setGeometry(place);
            if (!*closed)
                form->show();
        });
    }
    form->show();
    form->raise();
    form->activateWindow();
    lines = form->Lines();
    return form;
}

} // namespace ui
