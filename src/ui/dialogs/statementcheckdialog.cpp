// "Сверка с выпиской банка".
#include "ui/dialogs/statementcheckdialog.h"

#include "deposit/report.h"
#include "deposit/validation.h"
#include "support/convert.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/windowfit.h"
#include "ui/dialogs/statementfileloader.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

constexpr int kPreviewRows = 200;

const QColor kDifferent(255, 214, 214); // the two amounts differ
const QColor kOneSided(255, 236, 190);  // a credit on one side only

QString StatementFilter() {
    return QStringLiteral("Выписки (*.csv *.tsv *.txt *.pdf *.xlsx)|*.csv;*.tsv;*.txt;*.pdf;*.xlsx|"
                          "Все файлы (*.*)|*.*");
}

QTableWidgetItem *Cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(alignment);
    return item;
}

QString Amount(const std::optional<qint64> &kopecks) {
    return kopecks ? support::GroupedSignedKopecksText(*kopecks, false) : QStringLiteral("нет");
}

QTableWidget *NewTable(const QStringList &headings) {
    auto *t = new QTableWidget(0, int(headings.size()));
    t->setHorizontalHeaderLabels(headings);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

} // namespace

StatementCheckDialog::StatementCheckDialog(StatementCheckTarget *main, QWidget *parent)
    : QDialog(parent), m_main(main) {
    setObjectName(QStringLiteral("StatementCheckDialog"));
    setWindowTitle(QStringLiteral("Сверка с выпиской банка"));
    createControls();
    resize(920, 620);
}

void StatementCheckDialog::showEvent(QShowEvent *event) {
    if (!event->spontaneous())
        FitIntoScreen(this);
    QDialog::showEvent(event);
}

void StatementCheckDialog::createControls() {
    auto *layout = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    fileLabel = new QLabel(this);
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openButton = new QPushButton(QStringLiteral("Открыть выписку..."), this);
    fileRow->addWidget(fileLabel, 1);
    fileRow->addWidget(openButton);
    layout->addLayout(fileRow);

    verdictLabel = new QLabel(this);
    verdictLabel->setObjectName(QStringLiteral("verdict"));
    QFont big = verdictLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    verdictLabel->setFont(big);
    verdictLabel->setWordWrap(true);
    layout->addWidget(verdictLabel);

    tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);

    tabs->addTab(createCheckPage(), QStringLiteral("Начисления"));
    tabs->addTab(createStatementPage(), QStringLiteral("Выписка"));
    tabs->addTab(createRulesPage(), QStringLiteral("Правила банка"));

    auto *buttons = new QHBoxLayout;
    takeButton = new QPushButton(QStringLiteral("Взять пополнения и снятия из выписки"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(takeButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(openButton, &QPushButton::clicked, this, [this] { openStatement(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { applySelectedRules(); });
    connect(undoApplyButton, &QPushButton::clicked, this, [this] { undoAppliedRules(); });
    connect(takeButton, &QPushButton::clicked, this, [this] { takeOperations(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(checkTable, &QTableWidget::itemSelectionChanged, this, [this] { showSelectedExplanation(); });
    connect(rulesTable, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    updateButtons();
}

// The comparison: the credits side by side and the explanation of the one selected.
QWidget *StatementCheckDialog::createCheckPage() {
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *split = new QSplitter(Qt::Horizontal, page);
    checkTable = NewTable({QStringLiteral("Дата"), QStringLiteral("Банк"), QStringLiteral("Программа"),
                           QStringLiteral("Разница")});
    checkTable->setObjectName(QStringLiteral("checkTable"));
    checkTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    explanationView = new QPlainTextEdit;
    explanationView->setReadOnly(true);
    explanationView->setObjectName(QStringLiteral("explanation"));
    split->addWidget(checkTable);
    split->addWidget(explanationView);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split, 1);
    summaryLabel = new QLabel;
    summaryLabel->setWordWrap(true);
    v->addWidget(summaryLabel);
    return page;
}

// The statement as read, with the column picker and the rows that could not be read.
QWidget *StatementCheckDialog::createStatementPage() {
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *picker = new QHBoxLayout;
    const QStringList names{QStringLiteral("Дата:"), QStringLiteral("Сумма:"), QStringLiteral("Приход:"),
                            QStringLiteral("Расход:"), QStringLiteral("Описание:")};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(names.at(i));
        columnBoxes[size_t(i)] = new QComboBox;
        // Long headings must not widen the window beyond a small screen.
        columnBoxes[size_t(i)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        columnBoxes[size_t(i)]->setMinimumContentsLength(8);
        label->setBuddy(columnBoxes[size_t(i)]);
        picker->addWidget(label);
        picker->addWidget(columnBoxes[size_t(i)], 1);
        connect(columnBoxes[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { columnPicked(); });
    }
    v->addLayout(picker);
    previewTable = NewTable({});
    previewTable->setObjectName(QStringLiteral("preview"));
    v->addWidget(previewTable, 3);
    v->addWidget(new QLabel(QStringLiteral("Непрочитанные строки:")));
    problemsView = new QPlainTextEdit;
    problemsView->setReadOnly(true);
    problemsView->setObjectName(QStringLiteral("problems"));
    v->addWidget(problemsView, 1);
    return page;
}

// The rules the bank may use.
QWidget *StatementCheckDialog::createRulesPage() {
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *hint = new QLabel(QStringLiteral("Расчет выполнен со всеми сочетаниями правил округления и раздела "
                                           "процентов в конце года. Сначала идут правила, при которых "
                                           "совпадают все начисления выписки."));
    hint->setWordWrap(true);
    v->addWidget(hint);
    rulesTable = NewTable({QStringLiteral("Round="), QStringLiteral("Правила"), QStringLiteral("Результат")});
    rulesTable->setObjectName(QStringLiteral("rules"));
    rulesTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(rulesTable, 1);
    auto *row = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Применить"));
    applyButton->setToolTip(QStringLiteral("Взять выбранные правила в настройки расчета"));
    undoApplyButton = new QPushButton(QStringLiteral("Отменить применение"));
    undoApplyButton->setToolTip(QStringLiteral("Вернуть правила, которые были в настройках до «Применить»"));
    undoApplyButton->setEnabled(false);
    row->addStretch(1);
    row->addWidget(undoApplyButton);
    row->addWidget(applyButton);
    v->addLayout(row);
    return page;
}

bool StatementCheckDialog::openStatement() {
    const QString name = GetOpenFileName(this, QStringLiteral("Выписка банка"), StatementFilter());
    if (name.isEmpty())
        return false;
    return loadStatementFile(name);
}

bool StatementCheckDialog::loadStatementFile(const QString &fileName) {
    platform::StatementSource source;
    QString reason;
    if (!LoadStatementSource(this, fileName, source, &reason)) {
        if (!reason.isEmpty()) // a cancelled reading needs no message
            ShowError(QString(), QStringLiteral("Не удалось прочитать выписку \"%1\": %2.")
                                     .arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }
    m_fileName = fileName;
    m_source = std::move(source);
    readStatement(nullptr);
    return true;
}

void StatementCheckDialog::setColumns(const deposit::StatementColumns &columns) {
    readStatement(&columns);
}

void StatementCheckDialog::readStatement(const deposit::StatementColumns *columns) {
    m_statement = platform::ReadStatementFromSource(m_source, columns);
    fileLabel->setText(
        QStringLiteral("Выписка: %1 (%2)").arg(QDir::toNativeSeparators(m_fileName), m_statement.encoding));
    fillPreview();
    refresh();
}

void StatementCheckDialog::refresh() {
    m_plan = deposit::ReadDepositPlan({m_main->calculation(), support::NowDateTime()});
    deposit::DepositRun run = deposit::ComputeDeposit(m_plan);
    m_check = deposit::CompareStatement(run, m_statement);
    m_result = deposit::RenderResult(m_plan, std::move(run));
    m_rules = m_statement.failure.isEmpty() ? deposit::SearchRules(m_plan, m_statement)
                                            : std::vector<deposit::RulesCandidate>{};
    fillCheck();
    fillRules();
    updateButtons();
}

void StatementCheckDialog::fillPreview() {
    const deposit::StatementTable &t = m_statement.table;
    int columns = 0;
    for (const QStringList &row : t.rows)
        columns = std::max(columns, int(row.size()));
    QStringList headings;
    for (int c = 0; c < columns; ++c) {
        QString h = t.headingRow >= 0 && c < t.rows[size_t(t.headingRow)].size()
                        ? t.rows[size_t(t.headingRow)].at(c).trimmed()
                        : QString();
        headings << (h.isEmpty() ? QStringLiteral("Столбец %1").arg(c + 1) : h);
    }
    previewTable->clear();
    previewTable->setColumnCount(columns + 1);
    previewTable->setHorizontalHeaderLabels(QStringList{QStringLiteral("Строка")} + headings);
    const int shown = std::min<int>(int(t.rows.size()), kPreviewRows);
    previewTable->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        previewTable->setItem(r, 0, Cell(QString::number(t.lines[size_t(r)])));
        const QStringList &row = t.rows[size_t(r)];
        for (int c = 0; c < row.size(); ++c)
            previewTable->setItem(r, c + 1, Cell(row.at(c), Qt::AlignLeft | Qt::AlignVCenter));
    }
    previewTable->resizeColumnsToContents();

    m_filling = true;
    const deposit::StatementColumns &used = m_statement.columns;
    const std::array<int, 5> picked{used.date, used.amount, used.incoming, used.outgoing, used.description};
    for (size_t i = 0; i < columnBoxes.size(); ++i) {
        QComboBox *box = columnBoxes[i];
        box->clear();
        box->addItem(QStringLiteral("нет"));
        box->addItems(headings);
        box->setCurrentIndex(picked[i] >= 0 && picked[i] < columns ? picked[i] + 1 : 0);
        box->setEnabled(t.layout == deposit::StatementLayout::Table);
    }
    m_filling = false;

    QString problems;
    for (const deposit::StatementProblem &p : m_statement.problems)
        problems += QStringLiteral("Строка %1: %2 (%3)\n").arg(p.line).arg(p.reason, p.text);
    problemsView->setPlainText(problems.isEmpty() ? QStringLiteral("нет") : problems);
}

void StatementCheckDialog::columnPicked() {
    if (m_filling)
        return;
    deposit::StatementColumns c;
    c.date = columnBoxes[0]->currentIndex() - 1;
    c.amount = columnBoxes[1]->currentIndex() - 1;
    c.incoming = columnBoxes[2]->currentIndex() - 1;
    c.outgoing = columnBoxes[3]->currentIndex() - 1;
    c.description = columnBoxes[4]->currentIndex() - 1;
    setColumns(c);
}

void StatementCheckDialog::fillCheck() {
    const QSignalBlocker block(checkTable);
    checkTable->clearContents();
    if (!m_statement.failure.isEmpty()) {
        checkTable->setRowCount(0);
        verdictLabel->setText(
            QStringLiteral("Выписка не прочитана: %1. Выберите столбцы на вкладке \"Выписка\".")
                .arg(m_statement.failure));
        summaryLabel->clear();
        explanationView->clear();
        return;
    }
    verdictLabel->setText(deposit::CheckVerdict(m_check));
    verdictLabel->setStyleSheet(m_check.allMatch() ? QStringLiteral("color: #1b6e20")
                                                   : QStringLiteral("color: #b71c1c"));
    checkTable->setRowCount(int(m_check.rows.size()));
    for (int r = 0; r < int(m_check.rows.size()); ++r) {
        const deposit::CheckRow &row = m_check.rows[size_t(r)];
        checkTable->setItem(r, 0, Cell(support::DateToText(row.day), Qt::AlignLeft | Qt::AlignVCenter));
        checkTable->setItem(r, 1, Cell(Amount(row.bank)));
        checkTable->setItem(r, 2, Cell(Amount(row.program)));
        checkTable->setItem(
            r, 3,
            Cell(row.matches() ? QString() : support::GroupedSignedKopecksText(row.difference(), true)));
        if (!row.matches()) {
            const QColor back = row.bank && row.program ? kDifferent : kOneSided;
            for (int c = 0; c < 4; ++c) {
                checkTable->item(r, c)->setBackground(back);
                checkTable->item(r, c)->setForeground(Qt::black);
            }
        }
    }
    QStringList summary;
    summary << QStringLiteral("Период выписки: %1 - %2.")
                   .arg(support::DateToText(m_statement.firstDay), support::DateToText(m_statement.lastDay));
    summary << QStringLiteral("Сумма разниц: %1 ₽.")
                   .arg(support::GroupedSignedKopecksText(m_check.totalDifference, true));
    if (const QString note = deposit::PayoutModeNote(m_plan, m_statement); !note.isEmpty())
        summary << note + u'.';
    if (m_check.onlyInStatement > 0)
        summary << QStringLiteral("Только в выписке: %1.").arg(m_check.onlyInStatement);
    if (m_check.onlyInCalculation > 0)
        summary << QStringLiteral("Только в расчете: %1.").arg(m_check.onlyInCalculation);
    if (!m_statement.problems.empty())
        summary << QStringLiteral("Не прочитано строк выписки: %1 (вкладка \"Выписка\").")
                       .arg(m_statement.problems.size());
    summaryLabel->setText(summary.join(u' '));
    // The first difference is shown at once.
    int select = 0;
    for (int r = 0; r < int(m_check.rows.size()); ++r)
        if (!m_check.rows[size_t(r)].matches()) {
            select = r;
            break;
        }
    explanationView->clear();
    if (!m_check.rows.empty()) {
        checkTable->selectRow(select);
        showSelectedExplanation();
    }
}

void StatementCheckDialog::showSelectedExplanation() {
    const int r = checkTable->currentRow();
    if (r < 0 || r >= int(m_check.rows.size()))
        return;
    const deposit::CheckRow &row = m_check.rows[size_t(r)];
    QString text = QStringLiteral("Начисление %1\r\n").arg(support::DateToText(row.day));
    text += QStringLiteral("Банк: %1").arg(Amount(row.bank));
    if (row.statementLine > 0)
        text += QStringLiteral(" (строка %1 выписки)").arg(row.statementLine);
    text += QStringLiteral("\r\nПрограмма: %1\r\n").arg(Amount(row.program));
    if (!row.matches())
        text +=
            QStringLiteral("Разница: %1\r\n").arg(support::GroupedSignedKopecksText(row.difference(), true));
    text += QStringLiteral("\r\n");
    if (row.record >= 0)
        text += QStringLiteral("Как вычислено начисление:\r\n") +
                deposit::WithoutEmptyStretches(m_result.explanation(row.record));
    else
        text += QStringLiteral("В расчете нет начисления за этот день.");
    explanationView->setPlainText(text);
}

void StatementCheckDialog::fillRules() {
    const QSignalBlocker block(rulesTable);
    // The row chosen stays chosen (by its rules) when the table is filled again, after "Применить".
    const QTableWidgetItem *chosen =
        rulesTable->currentRow() >= 0 ? rulesTable->item(rulesTable->currentRow(), 0) : nullptr;
    const QString keep = chosen ? chosen->text() : QString();
    rulesTable->clearContents();
    rulesTable->setRowCount(int(m_rules.size()));
    for (int r = 0; r < int(m_rules.size()); ++r) {
        const deposit::RulesCandidate &c = m_rules[size_t(r)];
        QString rules = deposit::RulesDescription(c.options);
        if (c.current)
            rules += QStringLiteral(" (как в расчете)");
        const QString result = c.mismatches == 0 ? QStringLiteral("совпадают все")
                                                 : QStringLiteral("расхождений: %1, первое %2")
                                                       .arg(c.mismatches)
                                                       .arg(support::DateToText(c.firstMismatch));
        rulesTable->setItem(r, 0, Cell(c.flags, Qt::AlignLeft | Qt::AlignVCenter));
        rulesTable->setItem(r, 1, Cell(rules, Qt::AlignLeft | Qt::AlignVCenter));
        rulesTable->item(r, 1)->setToolTip(rules); // the column may be too narrow for it
        rulesTable->setItem(r, 2, Cell(result, Qt::AlignLeft | Qt::AlignVCenter));
        if (c.mismatches == 0)
            for (int col = 0; col < 3; ++col) {
                rulesTable->item(r, col)->setBackground(QColor(214, 240, 214));
                rulesTable->item(r, col)->setForeground(Qt::black);
            }
    }
    rulesTable->resizeColumnToContents(0);
    rulesTable->resizeColumnToContents(2);
    if (m_rules.empty())
        return;
    int row = 0;
    for (int r = 0; r < int(m_rules.size()); ++r)
        if (!keep.isEmpty() && m_rules[size_t(r)].flags == keep)
            row = r;
    rulesTable->selectRow(row);
    rulesTable->scrollToItem(rulesTable->item(row, 0));
}

void StatementCheckDialog::updateButtons() {
    const int r = rulesTable->currentRow();
    applyButton->setEnabled(r >= 0 && r < int(m_rules.size()) && !m_rules[size_t(r)].current);
    takeButton->setEnabled(m_statement.count(deposit::StatementRowKind::Deposit) +
                               m_statement.count(deposit::StatementRowKind::Withdrawal) >
                           0);
}

void StatementCheckDialog::applySelectedRules() {
    const int r = rulesTable->currentRow();
    if (r < 0 || r >= int(m_rules.size()))
        return;
    if (m_flagsBeforeApply.isNull())
        m_flagsBeforeApply = m_main->calculation().flags.text();
    m_main->applyOptionFlags(m_rules[size_t(r)].flags);
    undoApplyButton->setEnabled(true);
    refresh();
}

void StatementCheckDialog::undoAppliedRules() {
    if (m_flagsBeforeApply.isNull())
        return;
    m_main->applyOptionFlags(std::exchange(m_flagsBeforeApply, QString()));
    undoApplyButton->setEnabled(false);
    refresh();
}

void StatementCheckDialog::takeOperations() {
    // The interest, credited or paid out, is the calculation's own work: never a line of a list.
    std::vector<const deposit::StatementRow *> rows;
    for (const deposit::StatementRow &row : m_statement.rows)
        if (row.kind == deposit::StatementRowKind::Deposit ||
            row.kind == deposit::StatementRowKind::Withdrawal)
            rows.push_back(&row);
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const deposit::StatementRow *a, const deposit::StatementRow *b) { return a->day < b->day; });
    QStringList deposits, withdrawals;
    for (const deposit::StatementRow *row : rows) {
        const QString line = support::DateToText(row->day) + u' ' +
                             support::SignedKopecksText(row->kopecks, false); // an entry line
        (row->kind == deposit::StatementRowKind::Deposit ? deposits : withdrawals) << line;
    }
    if (deposits.isEmpty() && withdrawals.isEmpty())
        return;
    const QString question =
        QStringLiteral("Заменить списки \"Приход\" и \"Расход\" пополнениями и снятиями из "
                       "выписки (пополнений: %1, снятий: %2)?")
            .arg(deposits.size())
            .arg(withdrawals.size());
    if (AskYesNo(QStringLiteral("Взять пополнения и снятия из выписки"), question) != DialogResult::First)
        return;
    m_main->replaceEntryLists(deposits, withdrawals);
    refresh();
}

} // namespace ui
