#include "ui/loan/loanextrasmodel.h"

#include "calculators/loanreport.h"
#include "support/convert.h"

#include <QColor>
#include <QComboBox>
#include <QRegularExpression>

#include <cmath>

namespace ui {

using calculators::ExtraEffect;

QStringList LoanExtrasModel::EffectTexts() {
    return calculators::ExtraEffectTexts();
}

QStringList LoanExtrasModel::RepeatTexts() {
    return calculators::ExtraRepeatTexts();
}

int LoanExtrasModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LoanExtrasModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LoanExtrasModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row &r = rows_.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case DateColumn:
            return r.date;
        case AmountColumn:
            return r.amount;
        case EffectColumn:
            return EffectTexts().at(r.effect == ExtraEffect::LowerPayment ? 1 : 0);
        case RepeatColumn:
            return RepeatTexts().at(r.monthly ? 1 : 0);
        default:
            return {};
        }
    }
    if (index.row() == fault_.row && index.column() == fault_.column) {
        if (role == Qt::BackgroundRole)
            return QColor(255, 205, 205);
        if (role == Qt::ToolTipRole)
            return fault_.message;
    }
    if (role == Qt::TextAlignmentRole && index.column() == AmountColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool LoanExtrasModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= rows_.size() || role != Qt::EditRole)
        return false;
    Row &r = rows_[index.row()];
    const QString text = value.toString();
    switch (index.column()) {
    case DateColumn:
        r.date = text.trimmed();
        break;
    case AmountColumn:
        r.amount = text.trimmed();
        break;
    case EffectColumn: {
        const qsizetype choice = EffectTexts().indexOf(text);
        if (choice < 0)
            return false;
        r.effect = choice == 1 ? ExtraEffect::LowerPayment : ExtraEffect::ShortenTerm;
        break;
    }
    case RepeatColumn: {
        const qsizetype choice = RepeatTexts().indexOf(text);
        if (choice < 0)
            return false;
        r.monthly = choice == 1;
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant LoanExtrasModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case DateColumn:
        return QStringLiteral("Дата");
    case AmountColumn:
        return QStringLiteral("Сумма, руб.");
    case EffectColumn:
        return QStringLiteral("Что сделать");
    case RepeatColumn:
        return QStringLiteral("Повтор");
    default:
        return {};
    }
}

Qt::ItemFlags LoanExtrasModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void LoanExtrasModel::setFault(int row, int column, const QString &message) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= ColumnCount) {
        row = -1;
        column = -1;
    }
    if (row == fault_.row && column == fault_.column && message == fault_.message)
        return;
    const Fault old = fault_;
    fault_ = {row, column, row < 0 ? QString() : message};
    for (const Fault &f : {old, fault_}) {
        if (f.row >= 0 && f.row < rows_.size())
            emit dataChanged(index(f.row, f.column), index(f.row, f.column), FaultRoles());
    }
}

void LoanExtrasModel::appendRow(const Row &row) {
    const int at = int(rows_.size());
    beginInsertRows(QModelIndex(), at, at);
    rows_.append(row);
    endInsertRows();
}

void LoanExtrasModel::removeRowAt(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    fault_ = {};
    endRemoveRows();
}

namespace {

// dd.mm.yyyy (one-digit day and month are taken too); false for anything else or no such day.
bool ReadDay(const QString &text, calculators::DayNumber &day) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt(), y = m.captured(3).toInt();
    if (!support::IsValidDate(y, mo, d))
        return false;
    day = support::EncodeDayNumber(y, mo, d);
    return true;
}

// An amount as digits (blanks may group them), one decimal separator and an exponent; the reading
// itself is the program's own.
bool ReadAmount(const QString &text, double &amount) {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?[\\d\\s\\x{00A0}]*[.,]?\\d*([eE][+-]?\\d+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    return support::ReadFloat(text, amount, nullptr) && std::isfinite(amount);
}

} // namespace

LoanExtrasModel::Fault LoanExtrasModel::read(calculators::DayNumber loanStart,
                                             QList<calculators::ExtraPayment> *out) const {
    QList<calculators::ExtraPayment> extras;
    for (int i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_.at(i);
        const QString where = QStringLiteral("Досрочные погашения, строка %1: ").arg(i + 1);
        calculators::ExtraPayment e;
        if (r.date.isEmpty())
            return {i, DateColumn, where + QStringLiteral("не указана дата.")};
        if (!ReadDay(r.date, e.day))
            return {i, DateColumn,
                    where + QStringLiteral("неверная дата \"%1\" (нужна дата вида дд.мм.гггг).").arg(r.date)};
        if (e.day <= loanStart)
            return {i, DateColumn,
                    where +
                        QStringLiteral("дата %1 не позже начала займа (%2): досрочно погасить можно "
                                       "только после выдачи займа.")
                            .arg(support::DateToText(double(e.day)), support::DateToText(double(loanStart)))};
        if (r.amount.isEmpty())
            return {i, AmountColumn, where + QStringLiteral("не указана сумма.")};
        if (!ReadAmount(r.amount, e.amount))
            return {i, AmountColumn, where + QStringLiteral("неверная сумма \"%1\".").arg(r.amount)};
        if (!(e.amount > 0))
            return {i, AmountColumn, where + QStringLiteral("сумма должна быть больше нуля.")};
        e.effect = r.effect;
        e.monthly = r.monthly;
        extras.append(e);
    }
    if (out)
        *out = extras;
    return {};
}

QWidget *LoanExtrasDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const {
    if (index.column() == LoanExtrasModel::EffectColumn || index.column() == LoanExtrasModel::RepeatColumn) {
        auto *box = new QComboBox(parent);
        box->addItems(index.column() == LoanExtrasModel::EffectColumn ? LoanExtrasModel::EffectTexts()
                                                                      : LoanExtrasModel::RepeatTexts());
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void LoanExtrasDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LoanExtrasDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace ui
