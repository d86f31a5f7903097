#pragma once
// The user's regional settings where the conversions of values to text use
// them (the decimal point of currency and decimal values, the general date
// form), without Qt here: a program that links Qt's locale
// (RegionalSettingsQt.cpp: the window, the tests) reads them through it;
// tabulon-export, which links no Qt, loads the same code from the module
// tabulon-regional.so the first time a value needs it
// (platform/automation/RegionalModule.cpp),
// so that a command whose values need none of it starts without Qt.

#include <string>

#include "platform/text/OleDate.h"

namespace platform {

// The user locale's decimal point.
std::u16string regionalDecimalPoint();
// The general date form of a date: the date, the time, or both, into `out`
// (which keeps its storage for the next value).
void regionalDateText(const OleDateTime& parts, std::u16string& out);

// While an object of this class lives, the settings are read once, not for
// each value (UserLocaleHold in the window; tabulon-export reads them once
// for its whole run).
class RegionalSettingsHold {
public:
    RegionalSettingsHold();
    ~RegionalSettingsHold();
    RegionalSettingsHold(const RegionalSettingsHold&) = delete;
    RegionalSettingsHold& operator=(const RegionalSettingsHold&) = delete;
};

// Where the settings come from: Qt's locale linked in, or the module's.
struct RegionalFunctions {
    std::u16string (*decimalPoint)();
    void (*dateText)(const OleDateTime& parts, std::u16string& out);
    void (*beginHold)();
    void (*endHold)();
};
// Makes `functions` the source (RegionalSettingsQt.cpp does, as the program
// starts). Without one, the module is loaded when first needed.
void useRegionalFunctions(const RegionalFunctions* functions) noexcept;

}  // namespace platform
