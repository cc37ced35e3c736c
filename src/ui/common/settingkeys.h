// Every setting the program keeps, in one table: the key as stored, where it is stored, its type,
// its default and, for a number, its range. The settings reader, the dialogs that edit a value and
// the notepad take the names and the ranges from here, so a value the file holds is one the dialog
// takes back unchanged.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ui {

enum class SettingStore : quint8 {
    ProgramFile, // "Программа.ini"
    Notepad      // the notepad's per-user values (platform/registry.h)
};

enum class SettingType : quint8 {
    Flag,     // "1" or "0"
    Text,     // any text
    Number,   // a number within [minimum, maximum] (ends as the flags say)
    RateLines // "dd.mm.yyyy:R" lines joined by ";"
};

struct SettingKey {
    QStringView name;
    SettingStore store = SettingStore::ProgramFile;
    SettingType type = SettingType::Text;
    double defaultValue = 0; // Flag and Number
    double minimum = 0, maximum = 0;
    bool minimumIncluded = true, maximumIncluded = true;

    // Whether the number is one the key takes.
    bool accepts(double value) const;
    // The text as a number the key takes (the one plain number reader: a comma or a point, spaces
    // between the thousands); nullopt otherwise.
    std::optional<double> read(QStringView text) const;
    QString nameText() const { return name.toString(); }
};

namespace keys {

// Whether the program updates itself.
inline constexpr SettingKey Update{u"Обновление", SettingStore::ProgramFile, SettingType::Flag, 0};
// The calculation opened last.
inline constexpr SettingKey LastFile{u"Файл", SettingStore::ProgramFile, SettingType::Text};
// The recent files are "Недавний1", "Недавний2"...: this is their stem.
inline constexpr SettingKey RecentFile{u"Недавний", SettingStore::ProgramFile, SettingType::Text};
// The main window's place on the screen.
inline constexpr SettingKey WindowPlace{u"Окно", SettingStore::ProgramFile, SettingType::Text};
// The user's guide's place and size on the screen.
inline constexpr SettingKey GuidePlace{u"ОкноРуководства", SettingStore::ProgramFile, SettingType::Text};

// The tax on deposit interest.
inline constexpr SettingKey TaxApply{u"НалогУчитывать", SettingStore::ProgramFile, SettingType::Flag, 0};
inline constexpr SettingKey TaxByLaw{u"НалогПоЗакону", SettingStore::ProgramFile, SettingType::Flag, 1};
// The flat rate, percent: above 0, at most 100.
inline constexpr SettingKey TaxRate{
    u"НалогСтавка", SettingStore::ProgramFile, SettingType::Number, 13, 0, 100, false, true};
// Roubles, from 0 up to (not including) 10 trillion.
inline constexpr SettingKey InsuranceLimit{
    u"СтраховаяСумма", SettingStore::ProgramFile, SettingType::Number, 1400000, 0, 1e13, true, false};
inline constexpr SettingKey OtherIncome{
    u"НалогДругиеДоходы", SettingStore::ProgramFile, SettingType::Number, 0, 0, 1e13, true, false};
// The user's own key-rate lines, set over the shipped history.
inline constexpr SettingKey UserKeyRates{u"КлючевыеСтавки", SettingStore::ProgramFile,
                                         SettingType::RateLines};

// The notepad: its window's size (pixels), its font size (points), and "Vertical" (word wrap) or
// "Both" (no wrap) scroll bars.
inline constexpr SettingKey NotepadWidth{u"Width", SettingStore::Notepad, SettingType::Number, 600, 1, 20000};
inline constexpr SettingKey NotepadHeight{u"Height", SettingStore::Notepad, SettingType::Number, 400, 1,
                                          20000};
inline constexpr SettingKey NotepadFontSize{u"Size", SettingStore::Notepad, SettingType::Number, 8, 1, 1638};
inline constexpr SettingKey NotepadScrollBars{u"ScrollBars", SettingStore::Notepad, SettingType::Text};

} // namespace keys

} // namespace ui
