#include "ui/dialogs/regularoperationsdialog.h"

#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/editaids.h"
#include "ui/common/messagebox.h"
#include "ui/common/windowhelpers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// "dd.mm.yyyy" of a valid date; 0 (no date) otherwise.
deposit::DayNumber ReadDate(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{2})\\.(\\d{2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return 0;
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt(), y = m.captured(3).toInt();
    if (!support::IsValidDate(y, mo, d))
        return 0;
    return support::EncodeDayNumber(y, mo, d);
}

QLineEdit *DateEdit(const QString &name, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    edit->setMaxLength(10);
    return edit;
}

} // namespace

QStringList RegularOperationLines(const RegularOperation &op) {
    QStringList lines;
    if (op.first == 0 || op.everyMonths <= 0)
        return lines;
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(op.first, y, m, d);
    const QString amount = support::NumberText(op.amount);
    for (int i = 0; i < RegularOperationLimit; ++i) {
        if (op.count > 0 && i >= op.count)
            break;
        // Counted from the first date, so that the 31st comes back after a shorter month.
        const deposit::DayNumber day =
            i == 0 ? op.first : deposit::AddMonths(op.first, i * op.everyMonths, d);
        if (op.count <= 0 && day > op.until)
            break;
        if (i > 0 && day <= ui::EntryLineDate(lines.last()))
            break; // the end of the calendar
        lines << support::DateToText(day) + u' ' + amount;
    }
    return lines;
}

QStringList MergeEntryLines(const QStringList &existing, const QStringList &added) {
    QStringList kept = existing;
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    QStringList merged;
    merged.reserve(kept.size() + added.size());
    qsizetype next = 0;
    for (const QString &line : kept) {
        const deposit::DayNumber day = ui::EntryLineDate(line);
        if (day != 0) {
            while (next < added.size() && ui::EntryLineDate(added[next]) < day)
                merged << added[next++];
        }
        merged << line;
    }
    while (next < added.size())
        merged << added[next++];
    return merged;
}

RegularOperationsDialog::RegularOperationsDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RegularOperationsDialog"));
    setWindowTitle(QStringLiteral("Регулярные пополнения и снятия"));

    ListBox = new QComboBox(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->addItems({QStringLiteral("Приход"), QStringLiteral("Расход")});
    AmountEdit = new QLineEdit(this);
    AmountEdit->setObjectName(QStringLiteral("AmountEdit"));
    FirstDateEdit = DateEdit(QStringLiteral("FirstDateEdit"), this);
    IntervalBox = new QComboBox(this);
    IntervalBox->setObjectName(QStringLiteral("IntervalBox"));
    for (const int months : {1, 3, 6, 12})
        IntervalBox->addItem(QString::number(months), months);

    UntilButton = new QRadioButton(QStringLiteral("до &даты:"), this);
    UntilButton->setObjectName(QStringLiteral("UntilButton"));
    UntilDateEdit = DateEdit(QStringLiteral("UntilDateEdit"), this);
    CountButton = new QRadioButton(QStringLiteral("&количество раз:"), this);
    CountButton->setObjectName(QStringLiteral("CountButton"));
    CountBox = new QSpinBox(this);
    CountBox->setObjectName(QStringLiteral("CountBox"));
    CountBox->setRange(1, RegularOperationLimit);
    CountBox->setValue(12);
    CountButton->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(UntilButton);
    group->addButton(CountButton);

    Preview = new QPlainTextEdit(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setReadOnly(true);
    Preview->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Список:"), ListBox);
    form->addRow(QStringLiteral("С&умма:"), AmountEdit);
    auto *first = new QHBoxLayout;
    first->addWidget(FirstDateEdit, 1);
    first->addWidget(NewCalendarButton(FirstDateEdit, this));
    auto *firstLabel = new QLabel(QStringLiteral("&Первая дата:"), this);
    firstLabel->setBuddy(FirstDateEdit);
    form->addRow(firstLabel, first);
    form->addRow(QStringLiteral("Каждые, &месяцев:"), IntervalBox);
    auto *until = new QHBoxLayout;
    until->addWidget(UntilButton);
    until->addWidget(UntilDateEdit, 1);
    until->addWidget(NewCalendarButton(UntilDateEdit, this));
    auto *count = new QHBoxLayout;
    count->addWidget(CountButton);
    count->addWidget(CountBox, 1);
    form->addRow(QStringLiteral("Повторять:"), until);
    form->addRow(QString(), count);

    QDialogButtonBox *buttons = NewOkCancelButtons(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Будут добавлены строки:"), this));
    layout->addWidget(Preview, 1);
    layout->addWidget(buttons);

    for (QLineEdit *edit : {AmountEdit, FirstDateEdit, UntilDateEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    for (QComboBox *box : {ListBox, IntervalBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
    connect(CountBox, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    connect(UntilButton, &QRadioButton::toggled, this, [this] {
        UntilDateEdit->setEnabled(UntilButton->isChecked());
        CountBox->setEnabled(CountButton->isChecked());
        updatePreview();
    });
    UntilDateEdit->setEnabled(false);
    AddRedoKeys(this);
    updatePreview();
    resize(std::max(sizeHint().width(), 340), std::max(sizeHint().height(), 420));
}

bool RegularOperationsDialog::toWithdrawals() const {
    return ListBox->currentIndex() == 1;
}

std::optional<RegularOperation> RegularOperationsDialog::readOperation(QString *error) const {
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    RegularOperation op;
    double amount = 0;
    if (!support::ReadFloat(AmountEdit->text().trimmed(), amount, nullptr) || !(amount > 0))
        return fail(QStringLiteral("Укажите сумму больше нуля."));
    op.amount = amount;
    op.first = ReadDate(FirstDateEdit->text());
    if (op.first == 0)
        return fail(QStringLiteral("Укажите первую дату в виде дд.мм.гггг."));
    op.everyMonths = IntervalBox->currentData().toInt();
    if (CountButton->isChecked()) {
        op.count = CountBox->value();
    } else {
        op.until = ReadDate(UntilDateEdit->text());
        if (op.until == 0)
            return fail(QStringLiteral("Укажите последнюю дату в виде дд.мм.гггг."));
        if (op.until < op.first)
            return fail(QStringLiteral("Последняя дата раньше первой."));
    }
    return op;
}

void RegularOperationsDialog::updatePreview() {
    QString error;
    const std::optional<RegularOperation> op = readOperation(&error);
    Preview->setPlainText(op ? RegularOperationLines(*op).join(u'\n') : error);
}

void RegularOperationsDialog::accept() {
    QString error;
    const std::optional<RegularOperation> op = readOperation(&error);
    if (!op) {
        ShowError(QString(), error);
        return;
    }
    m_lines = RegularOperationLines(*op);
    QDialog::accept();
}

} // namespace ui
