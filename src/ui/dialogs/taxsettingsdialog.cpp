#include "ui/dialogs/taxsettingsdialog.h"

#include "support/convert.h"
#include "ui/common/dialogparts.h"
#include "ui/common/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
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

namespace {

const QString &ExemptText() {
    static const QString text = QStringLiteral("освобожден");
    return text;
}

QTableWidgetItem *NewItem(const QString &text, bool right) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

} // namespace

TaxSettingsDialog::TaxSettingsDialog(const deposit::TaxSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("TaxSettingsDialog"));
    setWindowTitle(QStringLiteral("Налог на проценты"));

    ApplyBox = new QCheckBox(QStringLiteral("&Учитывать налог на проценты в итогах по годам"), this);
    ApplyBox->setObjectName(QStringLiteral("ApplyBox"));
    ApplyBox->setChecked(settings.apply);

    auto *rateLabel = new QLabel(QStringLiteral("&Ставка налога:"), this);
    RateBox = new QComboBox(this);
    RateBox->setObjectName(QStringLiteral("RateBox"));
    RateBox->addItem(
        QStringLiteral(
            "по закону: 13 %, с 2025 года 15 % с дохода сверх 2 400 000 ₽"),
        0.0);
    RateBox->addItem(QStringLiteral("13 %"), 13.0);
    RateBox->addItem(QStringLiteral("15 %"), 15.0);
    // A rate written into the settings file by hand stays as it is.
    if (settings.ratePercent != 13 && settings.ratePercent != 15)
        RateBox->addItem(support::PercentText(settings.ratePercent, 4) + QStringLiteral(" %"),
                         settings.ratePercent);
    RateBox->setCurrentIndex(settings.byLaw ? 0 : RateBox->findData(settings.ratePercent));

    auto *insuranceLabel =
        new QLabel(QStringLiteral("&Страховая сумма по вкладам, ₽:"), this);
    InsuranceEdit = new QLineEdit(support::GroupedKopecksText(settings.insuranceLimit, true), this);
    InsuranceEdit->setObjectName(QStringLiteral("InsuranceEdit"));
    InsuranceEdit->setToolTip(
        QStringLiteral("Итоги по годам и строка состояния говорят, с какого дня остаток "
                       "вклада превышает эту сумму"));
    insuranceLabel->setBuddy(InsuranceEdit);
    rateLabel->setBuddy(RateBox);

    auto *rule = new QLabel(
        QStringLiteral(
            "Налогом облагаются проценты за год сверх 1 000 000 ₽ × "
            "наибольшая "
            "ключевая "
            "ставка "
            "года. Год, которого нет в таблице, берет ставку последнего года перед ним; "
            "«%1» — проценты года налогом не облагаются. Проценты за годы до %2 "
            "налогом по этому правилу не облагаются.")
            .arg(ExemptText())
            .arg(deposit::TaxSettings::FirstTaxedYear),
        this);
    rule->setWordWrap(true);

    RatesTable = new QTableWidget(0, 2, this);
    RatesTable->setObjectName(QStringLiteral("RatesTable"));
    RatesTable->setHorizontalHeaderLabels({QStringLiteral("Год"), QStringLiteral("Ключевая ставка, %")});
    RatesTable->verticalHeader()->hide();
    RatesTable->horizontalHeader()->setStretchLastSection(true);
    RatesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    RatesTable->setToolTip(
        QStringLiteral("Наибольшая ключевая ставка года в процентах или «%1»").arg(ExemptText()));
    for (const auto &[year, rate] : settings.keyRates) {
        const int row = RatesTable->rowCount();
        RatesTable->insertRow(row);
        RatesTable->setItem(row, 0, NewItem(QString::number(year), false));
        RatesTable->setItem(row, 1, NewItem(rate ? support::PercentText(*rate, 4) : ExemptText(), true));
    }
    RatesTable->resizeColumnToContents(0);
    RatesTable->setColumnWidth(0, std::max(RatesTable->columnWidth(0),
                                           fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16));

    AddButton = new QPushButton(QStringLiteral("&Добавить год"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    RemoveButton = new QPushButton(QStringLiteral("У&далить год"), this);
    RemoveButton->setObjectName(QStringLiteral("RemoveButton"));
    connect(AddButton, &QPushButton::clicked, this, [this] { addYear(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { removeSelectedYears(); });
    connect(RatesTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateEnabled(); });

    QDialogButtonBox *buttons = NewOkCancelButtons(this);

    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(rateLabel);
    rateRow->addWidget(RateBox, 1);
    auto *insuranceRow = new QHBoxLayout;
    insuranceRow->addWidget(insuranceLabel);
    insuranceRow->addWidget(InsuranceEdit, 1);

    auto *tableButtons = new QVBoxLayout;
    tableButtons->addWidget(AddButton);
    tableButtons->addWidget(RemoveButton);
    tableButtons->addStretch(1);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(RatesTable, 1);
    tableRow->addLayout(tableButtons);

    auto *group = new QGroupBox(QStringLiteral("Ключевая ставка по годам"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rule);
    groupLayout->addLayout(tableRow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ApplyBox);
    layout->addLayout(rateRow);
    layout->addLayout(insuranceRow);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);

    connect(ApplyBox, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    updateEnabled();
    resize(std::max(sizeHint().width(), 460), std::max(sizeHint().height(), 420));
}

void TaxSettingsDialog::updateEnabled() {
    RemoveButton->setEnabled(RatesTable->selectionModel()->hasSelection());
}

void TaxSettingsDialog::addYear() {
    const int rows = RatesTable->rowCount();
    int year = deposit::TaxSettings::FirstTaxedYear;
    QString rate;
    for (int r = 0; r < rows; ++r) {
        bool ok = false;
        const QTableWidgetItem *item = RatesTable->item(r, 0);
        const int y = item ? item->text().trimmed().toInt(&ok) : 0;
        if (ok && y >= year) {
            year = y + 1;
            const QTableWidgetItem *value = RatesTable->item(r, 1);
            rate = value ? value->text() : QString();
        }
    }
    RatesTable->insertRow(rows);
    RatesTable->setItem(rows, 0, NewItem(QString::number(year), false));
    RatesTable->setItem(rows, 1, NewItem(rate, true));
    RatesTable->setCurrentCell(rows, 1);
    RatesTable->scrollToItem(RatesTable->item(rows, 1));
    RatesTable->setFocus();
}

void TaxSettingsDialog::removeSelectedYears() {
    std::set<int> rows;
    for (const QModelIndex &index : RatesTable->selectionModel()->selectedIndexes())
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
    {
        QString limitText = InsuranceEdit->text();
        limitText.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
        bool ok = false;
        const double limit = limitText.toDouble(&ok);
        if (!ok || !(limit >= 0) || limit >= 1e13)
            return fail(QStringLiteral("Страховая сумма должна быть числом рублей не меньше нуля."), -1, -1);
        settings.insuranceLimit = std::llround(limit * 100);
    }
    settings.keyRates.clear();
    for (int r = 0; r < RatesTable->rowCount(); ++r) {
        const QTableWidgetItem *yearItem = RatesTable->item(r, 0);
        const QTableWidgetItem *rateItem = RatesTable->item(r, 1);
        const QString yearText = yearItem ? yearItem->text().trimmed() : QString();
        const QString rateText = rateItem ? rateItem->text().trimmed() : QString();
        bool ok = false;
        const int year = yearText.toInt(&ok);
        if (!ok || year < deposit::TaxSettings::FirstTaxedYear || year > 9999)
            return fail(QStringLiteral("Строка %1: год должен быть целым числом от %2 до 9999.")
                            .arg(r + 1)
                            .arg(deposit::TaxSettings::FirstTaxedYear),
                        r, 0);
        if (settings.keyRates.count(year))
            return fail(QStringLiteral("Год %1 указан в таблице дважды.").arg(year), r, 0);
        if (rateText.isEmpty())
            return fail(
                QStringLiteral("Укажите ключевую ставку %1 года или «%2».").arg(year).arg(ExemptText()), r,
                1);
        if (rateText.compare(ExemptText(), Qt::CaseInsensitive) == 0) {
            settings.keyRates[year] = std::nullopt;
            continue;
        }
        QString number = rateText;
        if (number.endsWith(u'%'))
            number.chop(1);
        number = number.trimmed().replace(u',', u'.');
        const double rate = number.toDouble(&ok);
        if (!ok || !(rate >= 0) || rate > 100)
            return fail(
                QStringLiteral("Ключевая ставка %1 года должна быть числом от 0 до 100 или словом «%2».")
                    .arg(year)
                    .arg(ExemptText()),
                r, 1);
        settings.keyRates[year] = rate;
    }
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
