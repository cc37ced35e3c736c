#include "ui/dialogs/taxsettingsdialog.h"

#include "support/convert.h"
#include "ui/common/dialogparts.h"
#include "ui/common/messagebox.h"
#include "ui/common/programsettings.h"
#include "ui/common/settingkeys.h"
#include "ui/common/windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

namespace ui {

using deposit::DayNumber;

namespace {

enum RateColumn { DateColumn, RateValueColumn, SourceColumn };

QTableWidgetItem *NewItem(const QString &text, bool right, bool editable) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString OwnLineText() {
    return QStringLiteral("ваша строка");
}

// Roubles as typed, in the range the settings file takes.
std::optional<qint64> TypedRoubles(const SettingKey &key, const QString &text) {
    const std::optional<double> value = key.read(text);
    if (!value)
        return std::nullopt;
    return std::llround(*value * 100);
}

} // namespace

TaxSettingsDialog::TaxSettingsDialog(const deposit::TaxSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("TaxSettingsDialog"));
    setWindowTitle(QStringLiteral("Налог на проценты"));

    ApplyBox = new QCheckBox(QStringLiteral("&Учитывать налог на проценты в итогах по годам"), this);
    ApplyBox->setObjectName(QStringLiteral("ApplyBox"));
    ApplyBox->setChecked(settings.apply);

    QGridLayout *form = createSettingFields(settings);

    auto *rule = new QLabel(
        AmountsKeptWhole(QStringLiteral("Налогом облагаются проценты за год сверх "
                                        "1 000 000 ₽ × наибольшая ключевая ставка "
                                        "на 1-е число месяцев года: 13 %, а сверх "
                                        "порога — 15 % (порог 5 000 000 ₽ до 2024 "
                                        "года и 2 400 000 ₽ с 2025 года, его делят "
                                        "с процентами другие доходы). Проценты за "
                                        "2021 и 2022 годы и за годы до %1 налогом "
                                        "не облагаются. Год после последнего "
                                        "решения берет последнюю ставку.")
                             .arg(deposit::TaxSettings::FirstTaxedYear)),
        this);
    rule->setWordWrap(true);

    createRatesTable(settings);

    AddButton = new QPushButton(QStringLiteral("&Добавить строку"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    RemoveButton = new QPushButton(QStringLiteral("У&далить строку"), this);
    RemoveButton->setObjectName(QStringLiteral("RemoveButton"));
    connect(AddButton, &QPushButton::clicked, this, [this] { addLine(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { removeSelectedLines(); });
    connect(RatesTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateEnabled(); });

    QDialogButtonBox *buttons = NewOkCancelButtons(this);

    auto *tableButtons = new QVBoxLayout;
    tableButtons->addWidget(AddButton);
    tableButtons->addWidget(RemoveButton);
    tableButtons->addStretch(1);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(RatesTable, 1);
    tableRow->addLayout(tableButtons);

    auto *group = new QGroupBox(QStringLiteral("Ключевая ставка Банка России"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rule);
    groupLayout->addLayout(tableRow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ApplyBox);
    layout->addLayout(form);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);

    connect(ApplyBox, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    updateEnabled();
    const int wide = fontMetrics().horizontalAdvance(QString(84, u'м'));
    resize(std::max(sizeHint().width(), wide), std::max(sizeHint().height(), wide * 3 / 4));
}

// The rate, the other income and the insurance limit with their labels, in a grid.
QGridLayout *TaxSettingsDialog::createSettingFields(const deposit::TaxSettings &settings) {
    auto *rateLabel = new QLabel(QStringLiteral("&Ставка налога:"), this);
    RateBox = new QComboBox(this);
    RateBox->setObjectName(QStringLiteral("RateBox"));
    RateBox->addItem(QStringLiteral("по закону: 13 %, сверх порога 15 %"), 0.0);
    RateBox->addItem(QStringLiteral("13 %"), 13.0);
    RateBox->addItem(QStringLiteral("15 %"), 15.0);
    // A rate written into the settings file by hand stays as it is.
    if (settings.ratePercent != 13 && settings.ratePercent != 15)
        RateBox->addItem(support::PercentText(settings.ratePercent, 4) + QStringLiteral(" %"),
                         settings.ratePercent);
    RateBox->setCurrentIndex(settings.byLaw ? 0 : RateBox->findData(settings.ratePercent));

    auto *otherLabel = new QLabel(QStringLiteral("&Другие доходы за год, ₽:"), this);
    OtherIncomeEdit = new QLineEdit(support::GroupedKopecksText(settings.otherIncome, true), this);
    OtherIncomeEdit->setObjectName(QStringLiteral("OtherIncomeEdit"));
    OtherIncomeEdit->setToolTip(
        QStringLiteral("Доходы, которые делят с процентами порог ставки 15 %: до 2024 года — все "
                       "доходы по ставке 13 %, с 2025 года — доходы той же группы, что и проценты "
                       "по вкладам (порог 2 400 000 ₽)"));
    otherLabel->setBuddy(OtherIncomeEdit);

    auto *insuranceLabel =
        new QLabel(QStringLiteral("&Страховая сумма по вкладам, ₽:"), this);
    InsuranceEdit = new QLineEdit(support::GroupedKopecksText(settings.insuranceLimit, true), this);
    InsuranceEdit->setObjectName(QStringLiteral("InsuranceEdit"));
    InsuranceEdit->setToolTip(
        QStringLiteral("Итоги по годам и строка состояния говорят, с какого дня остаток "
                       "вклада превышает эту сумму"));
    insuranceLabel->setBuddy(InsuranceEdit);
    rateLabel->setBuddy(RateBox);

    auto *form = new QGridLayout;
    form->addWidget(rateLabel, 0, 0);
    form->addWidget(RateBox, 0, 1);
    form->addWidget(otherLabel, 1, 0);
    form->addWidget(OtherIncomeEdit, 1, 1);
    form->addWidget(insuranceLabel, 2, 0);
    form->addWidget(InsuranceEdit, 2, 1);
    form->setColumnStretch(1, 1);

    return form;
}

// The key rates of the settings: the shipped decisions (their rate editable) and the user's own lines.
void TaxSettingsDialog::createRatesTable(const deposit::TaxSettings &settings) {
    RatesTable = new QTableWidget(0, 3, this);
    RatesTable->setObjectName(QStringLiteral("RatesTable"));
    RatesTable->setHorizontalHeaderLabels(
        {QStringLiteral("Действует с"), QStringLiteral("Ставка, %"), QStringLiteral("Источник")});
    RatesTable->verticalHeader()->hide();
    RatesTable->horizontalHeader()->setStretchLastSection(true);
    RatesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    RatesTable->setToolTip(QStringLiteral("Решения Банка России о ключевой ставке. Ставку строки можно "
                                          "изменить, свою строку — добавить и удалить"));
    const deposit::KeyRateHistory &shipped = deposit::ShippedKeyRates();
    for (const deposit::KeyRateChange &change : settings.keyRates.changes()) {
        const int row = RatesTable->rowCount();
        const deposit::KeyRateChange *decision = shipped.inForce(change.day);
        const bool isShipped = decision && decision->day == change.day;
        RatesTable->insertRow(row);
        RatesTable->setItem(row, DateColumn, NewItem(support::DateToText(change.day), false, !isShipped));
        RatesTable->setItem(row, RateValueColumn, NewItem(support::PercentText(change.rate, 4), true, true));
        QString source = isShipped ? decision->source : OwnLineText();
        if (isShipped && decision->rate != change.rate)
            source = QStringLiteral("изменено вами (было %1 %)").arg(support::PercentText(decision->rate, 4));
        QTableWidgetItem *sourceItem = NewItem(source, false, false);
        sourceItem->setToolTip(source);
        RatesTable->setItem(row, SourceColumn, sourceItem);
    }
    // Dates and rates as wide as they need, the source takes the rest (whole in its tooltip).
    RatesTable->resizeColumnToContents(DateColumn);
    RatesTable->resizeColumnToContents(RateValueColumn);
    RatesTable->horizontalHeader()->setSectionResizeMode(SourceColumn, QHeaderView::Stretch);
    RatesTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RatesTable->setWordWrap(false);
    RatesTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    RatesTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    RatesTable->setMinimumHeight(RatesTable->verticalHeader()->defaultSectionSize() * 9);
    if (RatesTable->rowCount() > 0)
        RatesTable->scrollToBottom();
}

bool TaxSettingsDialog::isShippedRow(int row) const {
    const QTableWidgetItem *item = RatesTable->item(row, DateColumn);
    return item && !(item->flags() & Qt::ItemIsEditable);
}

void TaxSettingsDialog::updateEnabled() {
    const QModelIndexList selected = RatesTable->selectionModel()->selectedRows();
    RemoveButton->setEnabled(!selected.isEmpty() &&
                             std::none_of(selected.begin(), selected.end(), [this](const QModelIndex &index) {
                                 return isShippedRow(index.row());
                             }));
}

void TaxSettingsDialog::addLine() {
    const int rows = RatesTable->rowCount();
    // The day after the latest line (today, when that is later), its rate copied.
    DayNumber day = DayNumber(support::NowDateTime());
    QString rate;
    for (int r = 0; r < rows; ++r) {
        double date = 0;
        const QTableWidgetItem *item = RatesTable->item(r, DateColumn);
        if (item && support::TextToDate(item->text().trimmed(), date) && DayNumber(date) >= day) {
            day = DayNumber(date) + 1;
        }
        if (const QTableWidgetItem *value = RatesTable->item(r, RateValueColumn); value && r == rows - 1)
            rate = value->text();
    }
    RatesTable->insertRow(rows);
    RatesTable->setItem(rows, DateColumn, NewItem(support::DateToText(day), false, true));
    RatesTable->setItem(rows, RateValueColumn, NewItem(rate, true, true));
    RatesTable->setItem(rows, SourceColumn, NewItem(OwnLineText(), false, false));
    RatesTable->setCurrentCell(rows, RateValueColumn);
    RatesTable->scrollToItem(RatesTable->item(rows, RateValueColumn));
    RatesTable->setFocus();
}

void TaxSettingsDialog::removeSelectedLines() {
    std::set<int> rows;
    for (const QModelIndex &index : RatesTable->selectionModel()->selectedRows())
        if (!isShippedRow(index.row()))
            rows.insert(index.row());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        RatesTable->removeRow(*it);
    updateEnabled();
}

std::optional<deposit::TaxSettings> TaxSettingsDialog::readSettings(QString *error, int *row,
                                                                    int *column) const {
    const auto fail = [&](const QString &text, int r, int c) {
        if (error)
            *error = text;
        if (row)
            *row = r;
        if (column)
            *column = c;
        return std::nullopt;
    };
    deposit::TaxSettings settings = m_settings;
    settings.apply = ApplyBox->isChecked();
    settings.byLaw = RateBox->currentIndex() == 0;
    if (!settings.byLaw)
        settings.ratePercent = RateBox->currentData().toDouble();
    const std::optional<qint64> limit = TypedRoubles(keys::InsuranceLimit, InsuranceEdit->text());
    if (!limit)
        return fail(QStringLiteral("Страховая сумма должна быть числом рублей не меньше нуля."), -1, -1);
    settings.insuranceLimit = *limit;
    const QString otherText = OtherIncomeEdit->text().trimmed();
    const std::optional<qint64> other =
        TypedRoubles(keys::OtherIncome, otherText.isEmpty() ? QStringLiteral("0") : otherText);
    if (!other)
        return fail(QStringLiteral("Другие доходы должны быть числом рублей не меньше нуля."), -1, -1);
    settings.otherIncome = *other;

    const deposit::KeyRateHistory &shipped = deposit::ShippedKeyRates();
    std::vector<deposit::KeyRateChange> changes;
    std::set<DayNumber> days;
    for (int r = 0; r < RatesTable->rowCount(); ++r) {
        const QTableWidgetItem *dateItem = RatesTable->item(r, DateColumn);
        const QTableWidgetItem *rateItem = RatesTable->item(r, RateValueColumn);
        const QString dateText = dateItem ? dateItem->text().trimmed() : QString();
        const QString rateText = rateItem ? rateItem->text().trimmed() : QString();
        const std::optional<deposit::KeyRateChange> change = deposit::ReadKeyRateChange(
            dateText + u':' + (rateText.isEmpty() ? QStringLiteral("x") : rateText));
        if (!deposit::ReadKeyRateChange(dateText + QStringLiteral(":0")))
            return fail(QStringLiteral("Строка %1: нужна дата дд.мм.гггг.").arg(r + 1), r, DateColumn);
        if (!change)
            return fail(
                QStringLiteral("Строка %1: ключевая ставка должна быть числом от 0 до 100.").arg(r + 1), r,
                RateValueColumn);
        if (!days.insert(change->day).second)
            return fail(QStringLiteral("Дата %1 указана в таблице дважды.").arg(dateText), r, DateColumn);
        deposit::KeyRateChange line = *change;
        if (const deposit::KeyRateChange *decision = shipped.inForce(line.day);
            decision && decision->day == line.day)
            line.source = decision->source;
        changes.push_back(line);
    }
    settings.keyRates = deposit::KeyRateHistory(std::move(changes));
    return settings;
}

void TaxSettingsDialog::accept() {
    QString error;
    int row = -1, column = -1;
    const std::optional<deposit::TaxSettings> read = readSettings(&error, &row, &column);
    if (!read) {
        ShowError(QString(), error);
        if (row >= 0) {
            RatesTable->setCurrentCell(row, column);
            RatesTable->setFocus();
        }
        return;
    }
    m_settings = *read;
    QDialog::accept();
}

} // namespace ui
