// The About box, the photo window and the author page.
#include "ui/extras/aboutdialog.h"

#include "buildinfo.h"
#include "support/convert.h"
#include "ui/common/modal.h"
#include "ui/common/windowfit.h"
#include "ui/extras/authorkeywatcher.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>

#include <memory>

// The resources live in a static library: they are registered before the first use.
static void RegisterResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ui {

namespace {

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QString kPhotoHint = QStringLiteral("Щелкните по картинке для смены фото");
constexpr int kPageTextWidth = 500;

// ---------------------------------------------------------------------------------------------
// The About box

QLabel *AddLabel(QWidget *parent, const QString &text, int x, int y) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(x, y);
    label->adjustSize();
    return label;
}

void SetTextColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// The rows of the About box: a caption at the left margin and a blue value at a common left edge.
class AboutLayout {
public:
    AboutLayout(CodeBuiltDialog *form, int w, int y) : form_(form), w_(w), y_(y) {}

    // The left edge of a group of rows: the given one, moved right only when a caption would
    // otherwise run into its value.
    int GroupLeft(int x, const QStringList &captions) const {
        const QFontMetrics fm(form_->font());
        for (const QString &c : captions)
            if (!c.isEmpty())
                x = qMax(x, 8 + fm.horizontalAdvance(c) + 8);
        return x;
    }

    void Row(int x, const QString &caption, const QString &value) {
        if (!caption.isEmpty())
            AddLabel(form_, caption, 8, y_);
        QLabel *v = AddLabel(form_, value, x, y_);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetTextColor(v, kBlue);
        values_ << v;
        w_ = qMax(w_, x + v->width() + 8);
        y_ += v->height() + 4;
    }

    int &w() { return w_; }
    int &y() { return y_; }
    const QList<QLabel *> &values() const { return values_; }

private:
    CodeBuiltDialog *form_;
    int w_;
    int y_;
    QList<QLabel *> values_;
};

QPushButton *AddButton(QWidget *parent, const QString &text) {
    auto *b = new QPushButton(text, parent);
    const QSize hint = b->sizeHint();
    b->resize(qMax(75, hint.width()), qMax(25, hint.height()));
    return b;
}

// The picture control of the photo windows: a click shows the next photo.
class PhotoImage : public QLabel {
public:
    PhotoImage(QWidget *parent, std::function<void()> onClick)
        : QLabel(parent), onClick_(std::move(onClick)) {
        setObjectName(QStringLiteral("Image"));
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setToolTip(kPhotoHint);
        KeepHintsWhileHovered(this);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_)
            onClick_();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// Number 6 is followed by 1.
int NextPhoto(int number) {
    return number >= AuthorPhotoCount || number < 1 ? 1 : number + 1;
}

} // namespace

QPixmap AuthorPhoto(int number) {
    if (number < 1 || number > AuthorPhotoCount)
        return {};
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    return QPixmap(QStringLiteral(":/images/author-photo-%1.png").arg(number));
}

QString AuthorPageHtml() {
    const QString name = QString::fromUtf8(buildinfo::AuthorName).toHtmlEscaped();
    const QString handle = QString::fromUtf8(buildinfo::AuthorHandle).toHtmlEscaped();
    const QString mail1 = QString::fromUtf8(buildinfo::AuthorEmail1).toHtmlEscaped();
    const QString mail2 = QString::fromUtf8(buildinfo::AuthorEmail2).toHtmlEscaped();
    const QString site = QString::fromUtf8(buildinfo::AuthorSite).toHtmlEscaped();
    const QString page = QString::fromUtf8(buildinfo::ProgramPageUrl).toHtmlEscaped();
    return QStringLiteral("<html><head><style type=\"text/css\">"
                          "p { text-align: justify; text-indent: 24px; margin: 0px; }"
                          ".enter { margin-top: 12px; }"
                          "</style></head><body>"
                          "<h2 align=\"center\" style=\"color: #0000ff;\">Биография</h2>"
                          "<p>%1 — инженер-программист. Много лет занимается прикладными расчетами: "
                          "процентами по вкладам и кредитам, графиками платежей и сверкой банковских "
                          "выписок.</p>"
                          "<p>Программа «Вычисление процентов по банковским вкладам (кредитам)» появилась "
                          "в 2014 году из желания проверить, как банк начисляет проценты, день за днем и "
                          "с объяснением каждой формулы. Новые версии, описание и примеры расчетов "
                          "публикуются на <a href=\"%6\" target=\"_blank\">странице программы</a>.</p>"
                          "<p class=\"enter\">Кроме расчетов, автор любит горы, море и зимний лес, "
                          "фотографирует в путешествиях и собирает книги по истории математики. "
                          "Отзывы и предложения по программе всегда приветствуются: пишите по адресам, "
                          "указанным ниже, или оставляйте сообщения на "
                          "<a href=\"%5\" target=\"_blank\">сайте</a>.</p>"
                          "<p class=\"enter\" align=\"right\">24.05.2024<br>%2</p>"
                          "<p class=\"enter\" align=\"right\"><b>Мои координаты:</b></p>"
                          "<p align=\"right\">E-mail: <a href=\"mailto:%3\">%3</a>, "
                          "<a href=\"mailto:%4\">%4</a></p>"
                          "<p align=\"right\">Сайт: <a href=\"%5\" target=\"_blank\">%5</a></p>"
                          "</body></html>")
        .arg(name, handle, mail1, mail2, site, page);
}

AboutDialog::AboutDialog(const QString &name, const QString &description, const QString &version,
                         const QString &created, const QString &modified, const AboutQrHandler &qrClick,
                         QWidget *parent)
    : CodeBuiltDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("О программе \"%1\"").arg(name));

    QLabel *title = AddLabel(this, name, 8, 8);
    title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    SetTextColor(title, kMaroon);
    title->adjustSize();

    AboutLayout rows(this, title->width() + 16, title->height() + 16);
    if (!description.isEmpty()) {
        rows.y() -= 8;
        rows.Row(8, QString(), description);
        rows.y() += 4;
    }

    const QString versionCaption = QStringLiteral("Версия:");
    const QString createdCaption = QStringLiteral("Дата создания:");
    const QString modifiedCaption = QStringLiteral("Дата изменения:");
    const int datesLeft = rows.GroupLeft(100, {versionCaption, createdCaption, modifiedCaption});
    if (!version.isEmpty())
        rows.Row(datesLeft, versionCaption, version);
    if (!created.isEmpty())
        rows.Row(datesLeft, createdCaption, created);
    if (!modified.isEmpty())
        rows.Row(datesLeft, modifiedCaption, modified);

    rows.y() += 4;
    QLabel *contacts = AddLabel(this, QStringLiteral("Мои координаты:"), 8, rows.y());
    QFont bold = contacts->font();
    bold.setBold(true);
    contacts->setFont(bold);
    contacts->adjustSize();
    rows.y() += contacts->height() + 4;

    const QString mailCaption = QStringLiteral("E-mail:");
    const QString siteCaption = QStringLiteral("Сайт:");
    const int contactLeft = rows.GroupLeft(45, {mailCaption, siteCaption});
    rows.Row(contactLeft, mailCaption,
             QString::fromUtf8(buildinfo::AuthorEmail1) + u'\n' + QString::fromUtf8(buildinfo::AuthorEmail2));
    rows.Row(contactLeft, siteCaption, QString::fromUtf8(buildinfo::AuthorSite));
    rows.y() += 4;
    const QString authorCaption = QStringLiteral("Автор этой программы:");
    rows.Row(rows.GroupLeft(132, {authorCaption}), authorCaption,
             QString::fromUtf8(buildinfo::AuthorName) + QStringLiteral("\n© ") +
                 QString::fromUtf8(buildinfo::AuthorHandle));
    rows.y() += 4;

    // The buttons stand in a column at the right edge, above the bottom margin.
    const int y = rows.y();
    QPushButton *ok = AddButton(this, QStringLiteral("OK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    SetEscapeResult(Accepted); // Escape is "OK": the box only shows
    QPushButton *photo = AddButton(this, QStringLiteral("Фото"));
    photo->setAutoDefault(true); // Enter presses the focused button; otherwise OK
    QObject::connect(photo, &QPushButton::clicked, this, [] { ShowPhotos(); });
    QPushButton *qr = nullptr;
    if (qrClick) {
        qr = AddButton(this, QStringLiteral("QR-код"));
        qr->setAutoDefault(true);
        QObject::connect(qr, &QPushButton::clicked, this, [qrClick] { qrClick(); });
    }
    const int bh = ok->height();
    const int okTop = y - bh - 40;
    const int photoTop = y - 2 * bh - 44;
    const int qrTop = y - 3 * bh - 48;
    const int columnTop = qr ? qrTop : photoTop;
    int columnWidth = qMax(ok->width(), photo->width());
    if (qr)
        columnWidth = qMax(columnWidth, qr->width());
    // Long contact texts would run under the buttons: the window widens instead.
    int w = rows.w();
    for (QLabel *v : rows.values()) {
        const bool besideColumn = v->y() < okTop + bh && v->y() + v->height() > columnTop;
        if (besideColumn)
            w = qMax(w, v->x() + v->width() + 8 + columnWidth + 8);
    }
    ok->move(w - ok->width() - 8, okTop);
    photo->move(w - photo->width() - 8, photoTop);
    if (qr)
        qr->move(w - qr->width() - 8, qrTop);

    SetClientSize(w, y);
    KeepHintsWhileHovered(this);
    ok->setFocus();
}

PhotoWindow::PhotoWindow(Kind kind, QWidget *parent) : CodeBuiltDialog(parent), kind_(kind) {
    const QPixmap first = AuthorPhoto(shownPhoto_);
    picture_ = new PhotoImage(this, [this] { showNextPhoto(); });
    picture_->setGeometry(0, 0, first.width(), first.height());
    picture_->setPixmap(first);
    if (kind == Kind::Photos) {
        setObjectName(QStringLiteral("Photos"));
        setWindowTitle(QStringLiteral("Мое фото!"));
        SetClientSize(first.width(), first.height());
        return;
    }
    setObjectName(QStringLiteral("AuthorPage"));
    setWindowTitle(QString::fromUtf8(buildinfo::AuthorName));
    SetClientSize(first.width() + kPageTextWidth, first.height());
    auto *browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("WebBrowser"));
    browser->setGeometry(first.width(), 0, kPageTextWidth, first.height());
    browser->setOpenExternalLinks(true);
    browser->setHtml(AuthorPageHtml());
}

void PhotoWindow::showNextPhoto() {
    shownPhoto_ = NextPhoto(shownPhoto_);
    const QPixmap next = AuthorPhoto(shownPhoto_);
    picture_->setPixmap(next);
    if (kind_ == Kind::AuthorPage)
        picture_->resize(next.size());
}

void ShowAboutBox(const QString &name, const QString &description, const QString &version,
                  const QString &created, const QString &modified, const AboutQrHandler &qrClick) {
    AboutDialog dialog(name, description, version, created, modified, qrClick);
    ExecModal(&dialog);
}

void ShowProgramAbout(const QString &version, const QString &created, const QString &modified,
                      const AboutQrHandler &qrClick) {
    ShowAboutBox(support::AppTitle(), QString(), version, created, modified, qrClick);
}

void ShowPhotos() {
    PhotoWindow window(PhotoWindow::Kind::Photos);
    ExecModal(&window);
}

void ShowAuthorPage() {
    PhotoWindow page(PhotoWindow::Kind::AuthorPage);
    AuthorKeyWatcher *watcher = AuthorKeyWatcher::Instance();
    if (watcher)
        watcher->setOpenPage(&page);
    ExecModal(&page);
    if (watcher && AuthorKeyWatcher::Instance() == watcher && watcher->openPage() == &page)
        watcher->setOpenPage(nullptr);
}

} // namespace ui
