/*
 * A loan calculator dialog with several parts: a fraction for the interest coefficient with tall
 * painted parentheses, fields for the payment count, term, loan and payment, a painted debt
 * formula, and a read-only schedule table. Every field is read together through texts() into
 * calculators::LoanModel or calculators::ComputeSchedule. The rate, per-year and count fields
 * refresh the coefficient label and term, and the "=" buttons derive the loan or the payment from
 * the other. Each non-spontaneous showing refills the fields from the active main window, then
 * computes the payment and then the schedule. Button4 copies the schedule's first two columns into
 * the main window's expense list.
 */
#include "ui/form4.h"

#include "deposit/entrylines.h"
#include "support/convert.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/formulaparts.h"
#include "ui/mainaccess.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace ui {

// StringGrid1's cells: row 0 of the grid is the heading row (shown as the fixed header),
// column 0 the fixed first column.
class ScheduleGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view drop its selection and re-read both counts, since the number of
    // rows may change completely.
    void setGrid(const QList<QStringList> &grid) {
        beginResetModel();
        grid_ = grid;
        endResetModel();
    }
    const QList<QStringList> &grid() const { return grid_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        // The heading row is not a table row: a heading plus 3 rows gives 3 table rows, and an
        // empty grid or a lone heading gives none.
        return parent.isValid() || grid_.isEmpty() ? 0 : int(grid_.size() - 1);
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        // The column count does not depend on the row lengths; a row shorter than this shows empty
        // cells (see the DisplayRole case).
        return parent.isValid() ? 0 : calculators::ScheduleColumns;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        // The +1 skips the heading row; a valid index is below rowCount, so grid_ always has this
        // row.
        const QStringList &row = grid_.at(index.row() + 1);
        switch (role) {
        case Qt::DisplayRole:
            return index.column() < row.size() ? row.at(index.column()) : QString();
        case Qt::TextAlignmentRole:
            // Only the first column is left-aligned; the others align right, so numbers of
            // different lengths line up.
            return QVariant::fromValue(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                           : Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // The button colour makes column 0 look like a fixed column; other columns keep the
            // view's normal background.
            if (index.column() == 0)
                return QGuiApplication::palette().button();
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // The headings come from grid row 0. A section past its end, the vertical header and other
        // roles fall back to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !grid_.isEmpty() &&
            section < grid_.first().size())
            return grid_.first().at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Row 0 holds the headings, and each later row one line of the table.
    QList<QStringList> grid_;
};

namespace {

const QColor Maroon(128, 0, 0);

// Sizes are set in pixels so the formula keeps its proportions; the style hint lets Qt substitute
// a sans serif font if the family is missing.
QFont FormulaFont(int pixels) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    return f;
}

// A tall parenthesis drawn to the height of the fraction it encloses (Image1, Image2).
class Parenthesis : public QWidget {
public:
    // The width is fixed and the height expanding, so the parenthesis stretches to the height of
    // the fraction row it sits in.
    Parenthesis(bool left, QWidget *parent) : QWidget(parent), left_(left) {
        setFixedWidth(12);
        setMinimumHeight(60);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().windowText().color(), 1.8));
        const qreal w = width(), h = height();
        // The curve's ends lie at the outer x and its bulge reaches the inner x. For the left one,
        // outer is near the right edge and inner near the left, which gives a "(" shape.
        const qreal outer = left_ ? w - 2 : 2, inner = left_ ? 1 : w - 1;
        QPainterPath path(QPointF(outer, 2));
        // With w = 12 and h = 60, the left parenthesis runs from (10, 2) through controls (1, 15)
        // and (1, 45) to (10, 58).
        path.cubicTo(QPointF(inner, h * 0.25), QPointF(inner, h * 0.75), QPointF(outer, h - 2));
        p.drawPath(path);
    }

private:
    bool left_;
};

// The debt after n payments, Сₙ = С·Кⁿ − П·Σ Кⁱ with i from 0 to n − 1, drawn in maroon with
// its subscript, exponents and the limits of the sum (Label10–Label15, Image3).
class DebtFormula : public QWidget {
public:
    explicit DebtFormula(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Label10"));
        // The formula is painted, not a text widget, so the accessible name carries it as text.
        setAccessibleName(QStringLiteral("Сₙ = С·Кⁿ − П·Σ Кⁱ, i = 0 … n − 1"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QRect box = bounds();
        // The size is the union of all piece boxes, plus a 4 px margin on each side.
        return QSize(box.width() + 8, box.height() + 8);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Maroon);
        const QRect box = bounds();
        // The pieces are laid out around baseline 0 and x 0, so the box can have a negative top.
        // With a box left 0, top −20, width 180, height 40 in a 200 × 48 widget, the offset is
        // (10, 24).
        const QPoint offset((width() - box.width()) / 2 - box.left(),
                            (height() - box.height()) / 2 - box.top());
        for (const Piece &piece : pieces()) {
            p.setFont(piece.font);
            p.drawText(piece.at + offset, piece.text);
        }
    }

private:
    // One run of text in one font: at is its baseline start before centring, and box its extent,
    // used only for sizing.
    struct Piece {
        QFont font;
        QPoint at; // baseline start
        QString text;
        QRect box; // bounding box
    };

    // Both sizeHint and paintEvent rebuild the layout here. Runs go left to right with x advancing
    // by each run's advance; subscripts drop by a quarter of the base ascent and superscripts rise
    // by half.
    QList<Piece> pieces() const {
        const QFont base = FormulaFont(19), small = FormulaFont(12), sigma = FormulaFont(36);
        const QFontMetrics fb(base), fs(small), fg(sigma);
        QList<Piece> out;
        int x = 0;
        const auto add = [&out](const QFont &font, int px, int baseline, const QString &text) {
            const QFontMetrics fm(font);
            // boundingRect is relative to the baseline origin; it is moved to the run's absolute
            // position and widened to the advance, so trailing spaces count toward the size.
            QRect r = fm.boundingRect(text);
            r.moveTo(px + r.left(), baseline + r.top());
            r.setWidth(std::max(r.width(), fm.horizontalAdvance(text)));
            out.append({font, QPoint(px, baseline), text, r});
            return fm.horizontalAdvance(text);
        };
        // For a base ascent of 20, subscripts drop 5 px and superscripts rise 10 px.
        const int subDrop = fb.ascent() / 4, supRise = fb.ascent() / 2;
        x += add(base, x, 0, QStringLiteral("С"));
        x += add(small, x, subDrop, QStringLiteral("n"));
        x += add(base, x, 0, QStringLiteral(" = С·К"));
        x += add(small, x, -supRise, QStringLiteral("n"));
        x += add(base, x, 0, QStringLiteral(" − П·"));
        // The sum sign centred on the text's axis, its limits above and below it.
        const QString sumSign = QStringLiteral("Σ");
        const QRect tight = fg.tightBoundingRect(sumSign);
        // strikeOutPos is measured upward from the baseline and y grows downward, hence the minus
        // sign; it stands for the text's middle line.
        const int axis = -fb.strikeOutPos();
        // The sigma baseline is placed so that the centre of its inked box falls on the axis: axis
        // −6 with tight top −26 and bottom 0 gives baseline 7.
        const int sigmaBaseline = axis - (tight.top() + tight.bottom()) / 2;
        const QString upper = QStringLiteral("n − 1"), lower = QStringLiteral("i = 0");
        // The column is as wide as the widest of sigma and its two limits, and each of the three
        // is centred in it.
        const int column =
            std::max({tight.width(), fs.horizontalAdvance(upper), fs.horizontalAdvance(lower)});
        // Subtracting tight.left() centres the inked glyph itself rather than its origin.
        add(sigma, x + (column - tight.width()) / 2 - tight.left(), sigmaBaseline, sumSign);
        // The upper limit's descent ends 2 px above the sigma's ink, and the lower limit's ascent
        // starts 2 px below it.
        add(small, x + (column - fs.horizontalAdvance(upper)) / 2,
            sigmaBaseline + tight.top() - fs.descent() - 2, upper);
        add(small, x + (column - fs.horizontalAdvance(lower)) / 2,
            sigmaBaseline + tight.bottom() + fs.ascent() + 2, lower);
        // The three runs' own advances are not added; x jumps past the whole column plus a 3 px
        // gap.
        x += column + 3;
        x += add(base, x, 0, QStringLiteral("К"));
        add(small, x, -supRise, QStringLiteral("i"));
        return out;
    }

    // Uniting with the initially null rectangle yields the first piece's box, so the result covers
    // exactly the pieces.
    QRect bounds() const {
        QRect box;
        for (const Piece &piece : pieces())
            box = box.united(piece.box);
        return box;
    }
};

// The formula's labels and fields use the large font; buttons, the switch and the grid keep the
// window's own.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text) {
    // A null name leaves the label without an object name, as for the unit and connector labels.
    auto *l = new QLabel(text, parent);
    l->setFont(FormulaFont(19));
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int width) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFont(FormulaFont(19));
    e->setFixedWidth(width);
    return e;
}

QPushButton *EqualsButton(QWidget *parent, const char *name) {
    // A fixed 25 × 25 size keeps the "=" buttons square beside the taller fields.
    auto *b = new QPushButton(QStringLiteral("="), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(25, 25);
    return b;
}

} // namespace

// Builds the rows top to bottom in one vertical layout, gives each widget its object name,
// connects the handlers and only then calls FormCreate, which needs the grid and its model.
TForm4::TForm4(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Вычисление кредитного потенциала"));
    // A window that can grow (the schedule takes the room) and be maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Row 1: К = 1 + (rate % ⁄ payments per year × 100%) = value.
    auto *label1 = MakeLabel(this, "Label1", QStringLiteral("Коэффициент процентной ставки, К = 1 +"));
    // Edit1 takes the rate and Edit2 the payments per year, the numerator and denominator of the
    // fraction.
    Edit1 = MakeEdit(this, "Edit1", 90);
    auto *label2 = MakeLabel(this, "Label2", QStringLiteral("%"));
    Edit2 = MakeEdit(this, "Edit2", 60);
    auto *label3 = MakeLabel(this, "Label3", QStringLiteral("× 100%"));
    Label4 = MakeLabel(this, "Label4", QString());
    Label4->setMinimumWidth(150);

    // Stretches on both sides centre each part of the fraction over and under the bar.
    auto *numerator = new QHBoxLayout;
    numerator->setSpacing(4);
    numerator->addStretch(1);
    numerator->addWidget(Edit1);
    numerator->addWidget(label2);
    numerator->addStretch(1);
    auto *denominator = new QHBoxLayout;
    denominator->setSpacing(4);
    denominator->addStretch(1);
    denominator->addWidget(Edit2);
    denominator->addWidget(label3);
    denominator->addStretch(1);
    auto *fraction = new QVBoxLayout;
    fraction->setSpacing(3);
    fraction->addLayout(numerator);
    fraction->addWidget(FractionBar(this));
    fraction->addLayout(denominator);

    auto *coefficientRow = new QHBoxLayout;
    coefficientRow->setSpacing(4);
    coefficientRow->addWidget(label1);
    // The parentheses are added around the fraction layout, so their expanding height follows the
    // fraction's.
    auto *image1 = new Parenthesis(true, this);
    image1->setObjectName(QStringLiteral("Image1"));
    coefficientRow->addWidget(image1);
    coefficientRow->addLayout(fraction);
    auto *image2 = new Parenthesis(false, this);
    image2->setObjectName(QStringLiteral("Image2"));
    coefficientRow->addWidget(image2);
    coefficientRow->addSpacing(4);
    coefficientRow->addWidget(Label4);
    coefficientRow->addStretch(1);

    // Row 2: n.
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(MakeLabel(this, "Label5", QStringLiteral("Количество платежей, n =")));
    Edit3 = MakeEdit(this, "Edit3", 90);
    countRow->addWidget(Edit3);
    countRow->addStretch(1);

    // Row 3: the term.
    auto *termRow = new QHBoxLayout;
    termRow->addWidget(MakeLabel(this, "Label6", QStringLiteral("Срок займа с")));
    MaskEdit1 = MakeEdit(this, "MaskEdit1", 125);
    MaskEdit1->setInputMask(QStringLiteral("99.99.9999;_")); // '.' whatever the regional settings
    // The start date shown until FormShow writes the real one.
    MaskEdit1->setText(QStringLiteral("01.01.2100"));
    termRow->addWidget(MaskEdit1);
    termRow->addWidget(MakeLabel(this, nullptr, QStringLiteral("на")));
    Edit4 = MakeEdit(this, "Edit4", 70);
    termRow->addWidget(Edit4);
    termRow->addWidget(MakeLabel(this, nullptr, QStringLiteral("мес.")));
    Label7 = MakeLabel(this, "Label7", QString());
    termRow->addSpacing(8);
    termRow->addWidget(Label7);
    termRow->addStretch(1);

    // Rows 4 and 5: С and П with their "=" buttons; the debt formula at their right.
    auto *money = new QGridLayout;
    money->setHorizontalSpacing(6);
    money->addWidget(MakeLabel(this, "Label8", QStringLiteral("Сумма взятого займа, С")), 0, 0);
    Button1 = EqualsButton(this, "Button1");
    money->addWidget(Button1, 0, 1);
    Edit5 = MakeEdit(this, "Edit5", 160);
    money->addWidget(Edit5, 0, 2);
    money->addWidget(MakeLabel(this, nullptr, QStringLiteral("руб.")), 0, 3);
    money->addWidget(MakeLabel(this, "Label9", QStringLiteral("Сумма платежа, П")), 1, 0);
    Button2 = EqualsButton(this, "Button2");
    money->addWidget(Button2, 1, 1);
    Edit6 = MakeEdit(this, "Edit6", 160);
    money->addWidget(Edit6, 1, 2);
    money->addWidget(MakeLabel(this, nullptr, QStringLiteral("руб.")), 1, 3);
    // Column 4 is an empty 24 px gap; the formula spans both rows in column 5, and column 6 takes
    // the spare width so the fields stay on the left.
    money->setColumnMinimumWidth(4, 24);
    money->addWidget(new DebtFormula(this), 0, 5, 2, 1, Qt::AlignCenter);
    money->setColumnStretch(6, 1);

    // Row 6: the replay switch and the buttons.
    auto *actions = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Вычислить с учетом данных \"Приход\" и \"Расход\""), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    actions->addWidget(CheckBox1);
    actions->addStretch(1);
    Button3 = new QPushButton(QStringLiteral("Вычислить"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // As the default button, "Вычислить" is pressed by Enter in any field.
    Button3->setDefault(true);
    actions->addWidget(Button3);
    Button4 = new QPushButton(QStringLiteral("Скопировать"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setToolTip(QStringLiteral(
        "В текстовое поле \"Расход\" копирует значения из столбцов таблицы \"Дата\" и \"К оплате\""));
    actions->addWidget(Button4);

    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The model is parented to the view and is deleted with it.
    gridModel_ = new ScheduleGridModel(StringGrid1);
    StringGrid1->setModel(gridModel_);
    // The designed size of the schedule is its default; it grows with the window and gives up
    // height on a small screen.
    StringGrid1->setMinimumSize(713, 120);
    // FormCreate reads this width to share it among the columns, and showEvent reuses the 233 px
    // height on the first showing.
    StringGrid1->resize(713, 233);
    StringGrid1->setFont(FormulaFont(13));
    StringGrid1->horizontalHeader()->setFont(FormulaFont(13));
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setMinimumSectionSize(20);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    // The grid is read-only and selects one cell at a time.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setWordWrap(false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);
    root->addLayout(coefficientRow);
    root->addLayout(countRow);
    root->addLayout(termRow);
    root->addLayout(money);
    root->addLayout(actions);
    root->addWidget(StringGrid1, 1);
    // The window cannot shrink below the layout's minimum; the grid's stretch factor of 1 gives it
    // all extra height.
    root->setSizeConstraint(QLayout::SetMinimumSize);
    // The grid's columns share the grid's width.
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    KeepHintsWhileHovered(this);

    // Any change of rate, payments per year or count re-reads the model. The same signals fire
    // when FormShow sets these texts, so filling a field recomputes at once.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        connect(e, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    // A change of the months or the start date redraws the term's end label.
    for (QLineEdit *e : {Edit4, MaskEdit1})
        connect(e, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // clicked fires only on user clicks, not on programmatic setChecked, and recomputes the
    // schedule with the new switch state.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    FormCreate();
}

void TForm4::FormCreate() {
    const int columns = calculators::ScheduleColumns;
    // With a 713 px grid and 8 columns, each column gets (713 − 25) / 8 = 86 px.
    const int width = (StringGrid1->width() - 25) / columns;
    // Until the first computation the grid holds the headings alone, so the table shows no rows.
    setGrid({calculators::ScheduleHeadings()});
    for (int c = 0; c < columns; ++c)
        StringGrid1->setColumnWidth(c, width);
}

void TForm4::showEvent(QShowEvent *event) {
    // Spontaneous shows come from the window system, such as restoring a minimised window; they
    // neither refill the fields nor move the window.
    if (!event->spontaneous()) {
        FormShow();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Only the first showing sets the size: the layout's minimum plus 113 px (233 − 120)
            // gives the grid its designed height. Later showings keep whatever size the user
            // chose.
            if (!m_sized) {
                // The first showing: the designed grid height below the formulas.
                m_sized = true;
                resize(minimumSizeHint() + QSize(0, 233 - 120));
            }
            // Each non-spontaneous showing recentres the window on the primary screen, unless it
            // is maximised.
            if (!isMaximized()) {
                QRect r = frameGeometry();
                r.moveCenter(screen->availableGeometry().center());
                move(r.topLeft());
                FitIntoScreen(this);
            }
        }
    }
    QDialog::showEvent(event);
}

calculators::LoanTexts TForm4::texts() const {
    // Aggregate initialisation: this order (rate, per year, count, start date, months, loan,
    // payment) must match the member order of calculators::LoanTexts.
    return {Edit1->text(), Edit2->text(), Edit3->text(), MaskEdit1->text(),
            Edit4->text(), Edit5->text(), Edit6->text()};
}

void TForm4::setGrid(const QList<QStringList> &grid) {
    gridModel_->setGrid(grid);
}

int TForm4::gridRowCount() const {
    // The count includes the heading row, unlike the model's rowCount, and cell() uses the same
    // numbering with row 0 as headings.
    return int(gridModel_->grid().size());
}

QString TForm4::cell(int column, int row) const {
    const QList<QStringList> &grid = gridModel_->grid();
    // A row or column out of range yields an empty string; arguments are (column, row), as in a
    // string grid.
    if (row < 0 || row >= grid.size() || column < 0 || column >= grid.at(row).size())
        return QString();
    return grid.at(row).at(column);
}

void TForm4::FormShow() {
    // Without an active main window, the rate and the income list read as empty and the defaults
    // below apply.
    MainWindowAccess *main = ActiveMainWindow();
    // 1. The rate as typed in the main window.
    Edit1->setText(main ? main->rateText() : QString());
    // 2., 3. Payments per year follow the accrual interval; an interval of 0 fills neither field.
    const qint64 interval = support::TextToInt(main ? main->intervalText() : QString());
    if (interval != 0) {
        // Integer division: an interval of 3 gives 4 payments a year, 5 gives 2, and any interval
        // above 12 gives 0.
        const qint64 perYear = 12 / interval;
        Edit2->setText(QString::number(perYear));
        // The count is payments per year times years, for example 4 × 10 = 40.
        const qint64 years = support::TextToInt(main ? main->yearsText() : QString());
        qint64 payments = 0;
        // The limit takes the sign the product would have had: negative when exactly one factor is
        // negative.
        if (qMulOverflow(perYear, years, &payments)) // beyond any count of payments: held at the limit
            payments = ((perYear < 0) != (years < 0)) ? std::numeric_limits<qint64>::min()
                                                      : std::numeric_limits<qint64>::max();
        Edit3->setText(QString::number(payments));
    }
    // 4.–6. The first deposit is the loan (or 1000000 from today).
    const QStringList income = main ? main->incomeLines() : QStringList();
    double startDay;
    double amount;
    // The first income line supplies both the start day and the loan amount; otherwise floor drops
    // today's time of day.
    if (!income.isEmpty()) {
        const deposit::ParsedEntry e = deposit::ParseEntryLine(income.first());
        startDay = e.day;
        amount = e.amount;
    } else {
        startDay = std::floor(support::NowDateTime());
        amount = 1000000;
    }
    // Setting the start date fires Edit4Change, so the end label follows the new date.
    MaskEdit1->setText(support::DateToText(startDay));
    Edit5->setText(support::NumberText(amount));
    // 7., 8. The payment and the schedule.
    Button2Click();
    Button3Click();
}

void TForm4::Edit1Change() {
    // Read parses all the fields into model_ and returns the text for Label4. perYear() and
    // payments() below reflect this read.
    Label4->setText(model_.Read(texts()));
    if (calculators::IsWholeMonthsPerPayment(model_.perYear()))
        Edit4->setText(QString::number(calculators::TermMonths(model_.payments(), model_.perYear())));
}

void TForm4::Edit4Change() {
    const QString end = calculators::TermEndLabel(MaskEdit1->text(), Edit4->text());
    // An empty result leaves Label7 as it was, so an incomplete date or month count keeps the last
    // end shown.
    if (!end.isEmpty())
        Label7->setText(end);
}

void TForm4::Button1Click() {
    QString label;
    // LoanFromPayment returns the loan text and also fills the label, which shows the coefficient
    // it used.
    const QString loan = model_.LoanFromPayment(texts(), &label);
    Label4->setText(label);
    Edit5->setText(loan);
}

void TForm4::Button2Click() {
    QString label;
    const QString payment = model_.PaymentFromLoan(texts(), &label);
    Label4->setText(label);
    Edit6->setText(payment);
}

void TForm4::Button3Click() {
    MainWindowAccess *main = ActiveMainWindow();
    calculators::ScheduleInput in;
    in.texts = texts();
    in.replay = CheckBox1->isChecked();
    // Without a main window, the schedule comes from the fields alone, with default-constructed
    // income, expense and settings.
    if (main) {
        in.income = main->incomeLines();
        in.expense = main->expenseLines();
        in.settings = main->calcSettings();
    }
    const calculators::ScheduleResult result = calculators::ComputeSchedule(in);
    // Only Ok replaces the grid with the computed rows; the other statuses report result.message.
    switch (result.status) {
    case calculators::ScheduleResult::Status::Ok:
        setGrid(calculators::ScheduleGrid(result.rows));
        break;
    case calculators::ScheduleResult::Status::InvalidDates:
        ShowError(QString(), result.message); // the grid keeps what it showed
        break;
    case calculators::ScheduleResult::Status::NoPayments:
        setGrid({calculators::ScheduleHeadings()}); // no schedule for these values
        ShowError(QString(), result.message);
        break;
    }
}

void TForm4::Button4Click() {
    MainWindowAccess *main = ActiveMainWindow();
    if (!main)
        return;
    QStringList lines;
    // Rows 1 to count − 2 skip the heading and the last row (the totals). A grid of 14 rows yields
    // 12 lines, each "first cell, space, second cell".
    for (int r = 1; r <= gridRowCount() - 2; ++r)
        lines << cell(0, r) + QLatin1Char(' ') + cell(1, r);
    // The user's own withdrawals are replaced only on consent (the main window can undo it).
    const QStringList current = main->expenseLines();
    // Confirmation is asked only when the list is non-empty and would change; any ShowDialog
    // result other than 1 leaves the list untouched.
    if (!current.isEmpty() && current != lines &&
        ShowDialog(QString(),
                   QStringLiteral("Заменить строки списка \"Расход\" (%1) датами и суммами платежей из "
                                  "таблицы?")
                       .arg(current.size()),
                   QStringLiteral("Заменить"), QStringLiteral("Отмена"), QString(), 3) != 1)
        return;
    main->setExpenseLines(lines);
}

QDialog *CreateForm4(QWidget *parent) {
    // Returns a new window; the parent, when given, owns and deletes it.
    return new TForm4(parent);
}

} // namespace ui
