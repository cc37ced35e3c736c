#include "ui/common/settingkeys.h"

#include "support/numbers.h"

namespace ui {

bool SettingKey::accepts(double value) const {
    if (type != SettingType::Number)
        return false;
    const bool aboveMinimum = minimumIncluded ? value >= minimum : value > minimum;
    const bool belowMaximum = maximumIncluded ? value <= maximum : value < maximum;
    return aboveMinimum && belowMaximum;
}

std::optional<double> SettingKey::read(QStringView text) const {
    const std::optional<double> value = support::ReadPlainNumber(text);
    if (!value || !accepts(*value))
        return std::nullopt;
    return value;
}

} // namespace ui
