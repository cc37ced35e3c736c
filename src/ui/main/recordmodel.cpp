// The record list as a table model over the typed records of a calculation.
#include "ui/main/recordmodel.h"

#include "deposit/report.h"
#include "support/dates.h"
#include "support/textlist.h"
#include "ui/common/windowhelpers.h"

#include <QAction>
#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <limits>

namespace ui {

// Interest paid out leaves the deposit: no plus sign.
static QString PayoutText(const QString &amount) {
    return QStringLiteral("проценты ") + amount;
}

RecordModel::RecordModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordModel::setResult(std::shared_ptr<const deposit::CalculationResult> result) {
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

void RecordModel::clear() {
    if (!m_result)
        return;
    setResult(nullptr);
}

QString RecordModel::summary(int row) const {
    if (row < 0 || row >= count())
        return QString();
    return m_result->records[size_t(row)].summary;
}

QStringList RecordModel::summaries() const {
    QStringList lines;
    lines.reserve(count());
    for (int i = 0; i < count(); ++i)
        lines << m_result->records[size_t(i)].summary;
    return lines;
}

deposit::RecordKind RecordModel::kind(int row) const {
    if (row < 0 || row >= count())
        return deposit::RecordKind::Deposit;
    return m_result->records[size_t(row)].kind;
}

QString RecordModel::interestText(const QString &amount) {
    return QStringLiteral("+ проценты ") + amount;
}

QString RecordModel::interestToolTip() {
    return QString::fromUtf16(deposit::KindInfo(deposit::RecordKind::Accrual).name);
}

const deposit::DepositRecord *RecordModel::record(int row) const {
    if (row < 0 || row >= count() || !m_result->run || size_t(row) >= m_result->run->records.size())
        return nullptr;
    return &m_result->run->records[size_t(row)];
}

QString RecordModel::cellText(int row, int column) const {
    const deposit::DepositRecord *r = record(row);
    if (!r)
        return QString();
    switch (column) {
    case DateColumn:
        return support::DateToText(r->day);
    case IncomeColumn:
        if (r->kind == deposit::RecordKind::Accrual)
            return interestText(deposit::RecordAmountText(*r));
        return r->kind == deposit::RecordKind::Deposit ? deposit::RecordAmountText(*r) : QString();
    case ExpenseColumn:
        if (r->kind == deposit::RecordKind::Payout)
            return PayoutText(deposit::RecordAmountText(*r));
        return r->kind == deposit::RecordKind::Withdrawal ? deposit::RecordAmountText(*r) : QString();
    case BalanceColumn:
        return deposit::RecordBalanceText(*r);
    default:
        return QString();
    }
}

namespace {

// The largest and the most negative amount of a column: the length of a money text grows with the
// magnitude, so one of their texts is the longest of the column.
struct Extremes {
    double high = 0, low = 0;
    bool any = false;
    void add(double v) {
        if (!any || v > high)
            high = v;
        if (!any || v < low)
            low = v;
        any = true;
    }
};

} // namespace

std::array<QString, RecordModel::ColumnCount> RecordModel::widestTexts() const {
    // Only the extreme amounts of each column are written out: a long list costs no texts.
    std::array<Extremes, ColumnCount> columns;
    Extremes interest, payout;
    for (int i = 0; i < count(); ++i) {
        const deposit::DepositRecord *r = record(i);
        if (!r)
            break;
        columns[BalanceColumn].add(r->balance);
        switch (r->kind) {
        case deposit::RecordKind::Deposit:
            columns[IncomeColumn].add(r->amount);
            break;
        case deposit::RecordKind::Withdrawal:
            columns[ExpenseColumn].add(r->amount);
            break;
        case deposit::RecordKind::Payout:
            payout.add(r->amount);
            break;
        case deposit::RecordKind::Accrual:
            interest.add(r->amount);
            break;
        }
    }
    auto longest = [](const Extremes &e, deposit::RecordKind kind) {
        if (!e.any)
            return QString();
        deposit::DepositRecord high, low;
        high.kind = low.kind = kind;
        high.amount = e.high;
        low.amount = e.low;
        const QString a = deposit::RecordAmountText(high), b = deposit::RecordAmountText(low);
        return b.size() > a.size() ? b : a;
    };
    std::array<QString, ColumnCount> texts;
    if (count() > 0 && record(0))
        texts[DateColumn] = support::DateToText(record(0)->day); // every date has ten characters
    texts[IncomeColumn] = longest(columns[IncomeColumn], deposit::RecordKind::Deposit);
    texts[ExpenseColumn] = longest(columns[ExpenseColumn], deposit::RecordKind::Withdrawal);
    if (columns[BalanceColumn].any) {
        deposit::DepositRecord high, low;
        high.balance = columns[BalanceColumn].high;
        low.balance = columns[BalanceColumn].low;
        const QString a = deposit::RecordBalanceText(high), b = deposit::RecordBalanceText(low);
        texts[BalanceColumn] = b.size() > a.size() ? b : a;
    }
    if (payout.any) {
        const QString text = PayoutText(longest(payout, deposit::RecordKind::Payout));
        if (text.size() > texts[ExpenseColumn].size())
            texts[ExpenseColumn] = text;
    }
    if (interest.any) {
        const QString text = interestText(longest(interest, deposit::RecordKind::Accrual));
        if (text.size() > texts[IncomeColumn].size())
            texts[IncomeColumn] = text;
    }
    return texts;
}

int RecordModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

int RecordModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == DateColumn ? cellText(row, index.column())
                                            : GroupedDigits(cellText(row, index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() == DateColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                                : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (kind(row) == deposit::RecordKind::Accrual)
            return interestToolTip();
        if (kind(row) == deposit::RecordKind::Payout)
            return QString::fromUtf16(deposit::KindInfo(deposit::RecordKind::Payout).name);
        return {};
    case Qt::BackgroundRole:
        // Accruals stand out from the money moved by the user with a light green tint.
        if (kind(row) == deposit::RecordKind::Accrual || kind(row) == deposit::RecordKind::Payout)
            return QBrush(QColor(0xE8, 0xF5, 0xE3));
        return {};
    case Qt::ForegroundRole:
        if ((kind(row) == deposit::RecordKind::Accrual && index.column() == IncomeColumn) ||
            (kind(row) == deposit::RecordKind::Payout && index.column() == ExpenseColumn))
            return QBrush(QColor(0x1E, 0x6B, 0x28));
        return {};
    case SummaryRole:
        return summary(row);
    case KindRole:
        return int(kind(row));
    default:
        return {};
    }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        switch (section) {
        case DateColumn:
            return QStringLiteral("Дата");
        case IncomeColumn:
            return QStringLiteral("Приход");
        case ExpenseColumn:
            return QStringLiteral("Расход");
        case BalanceColumn:
            return QStringLiteral("Остаток");
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section == DateColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                         : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags RecordModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- RecordListView ----

namespace {

// Draws the cells; while the list is greyed (its palette's text takes the colour of disabled text:
// the results are out of date) the interest loses its own colour too, so every column looks alike.
class RecordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QWidget *view = option->widget;
        if (!view)
            return;
        const QPalette &p = view->palette();
        if (p.color(QPalette::Active, QPalette::Text) == p.color(QPalette::Disabled, QPalette::Text))
            option->palette.setBrush(QPalette::Text, p.brush(QPalette::Active, QPalette::Text));
    }
};

} // namespace

RecordListView::RecordListView(QWidget *parent) : QTableView(parent), m_model(new RecordModel(this)) {
    setModel(m_model);
    setItemDelegate(new RecordDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTextElideMode(Qt::ElideNone);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    QHeaderView *columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->setMinimumSectionSize(1);

    m_copy = new QAction(QStringLiteral("Копировать"), this);
    m_copy->setObjectName(QStringLiteral("CopyRecord"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    m_copyAll = new QAction(QStringLiteral("Копировать всё"), this);
    m_copyAll->setObjectName(QStringLiteral("CopyAllRecords"));
    connect(m_copy, &QAction::triggered, this, [this] {
        const QString text = copyText();
        if (!text.isNull())
            QGuiApplication::clipboard()->setText(text);
    });
    connect(m_copyAll, &QAction::triggered, this, [this] {
        if (count() > 0)
            QGuiApplication::clipboard()->setText(copyAllText());
    });
    addAction(m_copy);
    addAction(m_copyAll);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateActions();
        emit selectedRowChanged();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    m_baseFont = font();
    fitColumns();
    updateActions();
}

void RecordListView::setResult(std::shared_ptr<const deposit::CalculationResult> result) {
    m_pendingTop = -1;
    m_model->setResult(std::move(result));
    m_widest = m_model->widestTexts();
    fitColumns();
}

void RecordListView::clear() {
    m_pendingTop = -1;
    m_model->clear();
    m_widest = {};
}

int RecordListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QRect RecordListView::rowRect(int row) const {
    if (row < 0 || row >= count())
        return {};
    QRect r;
    for (int c = 0; c < RecordModel::ColumnCount; ++c)
        r |= visualRect(m_model->index(row, c));
    return r;
}

QString RecordListView::copyText() const {
    return m_model->summary(selectedRow());
}

QString RecordListView::copyAllText() const {
    return support::ListText(m_model->summaries());
}

void RecordListView::updateActions() {
    m_copy->setEnabled(selectedRow() >= 0);
    m_copyAll->setEnabled(count() > 0);
}

int RecordListView::itemHeight() const {
    return std::max(1, verticalHeader()->defaultSectionSize());
}

namespace {

// The column widths that hold the given texts and the headings in a font.
std::array<int, RecordModel::ColumnCount>
ColumnWidths(const QFontMetrics &fm, const std::array<QString, RecordModel::ColumnCount> &texts,
             const RecordModel &model, int margin) {
    std::array<int, RecordModel::ColumnCount> widths{};
    for (int c = 0; c < RecordModel::ColumnCount; ++c) {
        const int heading = fm.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString()) + 2 * margin;
        widths[size_t(c)] = std::max(fm.horizontalAdvance(texts[size_t(c)]) + margin, heading);
    }
    return widths;
}

int Sum(const std::array<int, RecordModel::ColumnCount> &widths) {
    int sum = 0;
    for (const int w : widths)
        sum += w;
    return sum;
}

} // namespace

// Each column as wide as its longest text and its heading, the rows one line high. When the
// columns would not fit beside the scroll bar the text is narrowed (down to 70 % of its width).
void RecordListView::fitColumns() {
    std::array<QString, RecordModel::ColumnCount> texts = m_widest;
    // Room for ordinary amounts even before a calculation, so that the columns do not jump.
    const std::array<QString, RecordModel::ColumnCount> least{
        QStringLiteral("00.00.0000"), RecordModel::interestText(QStringLiteral("00000,00")),
        QStringLiteral("000000,00"), QStringLiteral("0000000,00")};
    for (int c = 0; c < RecordModel::ColumnCount; ++c) {
        if (texts[size_t(c)].size() < least[size_t(c)].size())
            texts[size_t(c)] = least[size_t(c)];
        if (c != RecordModel::DateColumn)
            texts[size_t(c)] = GroupedDigits(texts[size_t(c)]); // as the list shows them
    }
    // Amounts of a calculation stopped by its overflow run to hundreds of digits: such a column
    // keeps the width of a very large ordinary amount (a dozen digits more than the least, with
    // their group spaces) and its cells end in "…" (the explanation shows the whole number).
    constexpr qsizetype kExtraCharacters = 16;
    bool capped = false;
    for (int c = 1; c < RecordModel::ColumnCount; ++c) {
        const qsizetype widest = least[size_t(c)].size() + kExtraCharacters;
        if (texts[size_t(c)].size() > widest) {
            texts[size_t(c)] = QString(widest, u'0');
            capped = true;
        }
    }
    setTextElideMode(capped ? Qt::ElideRight : Qt::ElideNone);
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    // Before the list has its size (while the window is being built) there is no room to fit into.
    const int room =
        testAttribute(Qt::WA_Resized)
            ? contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
            : std::numeric_limits<int>::max();
    QFont f = m_baseFont;
    std::array<int, RecordModel::ColumnCount> widths = ColumnWidths(QFontMetrics(f), texts, *m_model, margin);
    for (int stretch = 98; Sum(widths) > room && stretch >= 70; stretch -= 2) {
        f.setStretch(stretch);
        widths = ColumnWidths(QFontMetrics(f), texts, *m_model, margin);
    }
    if (!(f == font())) {
        m_fitting = true;
        setFont(f);
        m_fitting = false;
    }
    verticalHeader()->setDefaultSectionSize(std::max(13, QFontMetrics(f).height() + 2));
    for (int c = 0; c < RecordModel::ColumnCount; ++c)
        horizontalHeader()->resizeSection(c, widths[size_t(c)]);
    m_contentWidth = Sum(widths);
}

void RecordListView::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    if (m_fitting)
        return;
    if (event->type() == QEvent::FontChange)
        m_baseFont = font();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitColumns();
}

void RecordListView::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    fitColumns();
}

int RecordListView::rowsFor(int contentWidth, int lineCount) const {
    const int h = itemHeight();
    const QRect r = contentsRect();
    int vw = r.width();
    int vh = r.height() - (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool vbar = qint64(lineCount) * h > vh;
    if (vbar)
        vw -= bar;
    if (contentWidth > vw) {
        vh -= bar;
        if (!vbar && qint64(lineCount) * h > vh)
            vbar = true;
    }
    return std::max(0, vh / h);
}

int RecordListView::visibleRows() const {
    if (isVisible() && !testAttribute(Qt::WA_PendingResizeEvent))
        return std::max(0, viewport()->height() / itemHeight());
    return rowsFor(m_contentWidth, count());
}

int RecordListView::topIndex() const {
    if (m_pendingTop >= 0)
        return m_pendingTop;
    return verticalScrollBar()->value();
}

void RecordListView::setTopIndex(int index) {
    m_pendingTop = std::max(0, index);
    applyTopIndex();
}

void RecordListView::applyTopIndex() {
    if (m_pendingTop < 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(m_pendingTop);
    // Until the list has been laid out on screen its scroll range is not known; keep the wish.
    if (isVisible() && !testAttribute(Qt::WA_PendingResizeEvent) &&
        (bar->value() == m_pendingTop || bar->maximum() > 0 || count() <= visibleRows()))
        m_pendingTop = -1;
}

void RecordListView::updateGeometries() {
    QTableView::updateGeometries();
    applyTopIndex();
}

void RecordListView::showEvent(QShowEvent *event) {
    QTableView::showEvent(event);
    applyTopIndex();
}

// Coming in with the keyboard shows no record that is not highlighted: with nothing selected there
// is no current row either, and the first arrow key selects a row.
void RecordListView::focusInEvent(QFocusEvent *event) {
    QTableView::focusInEvent(event);
    if (!selectionModel()->hasSelection() && currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
}

} // namespace ui
