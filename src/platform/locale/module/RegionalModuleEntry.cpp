// The module tabulon-regional.so: the regional settings through Qt's locale
// (RegionalSettingsQt.cpp) for tabulon-export, which loads it when a value
// first needs them (RegionalModule.cpp). Its one exported name is the entry
// below.

#include "platform/text/RegionalSettings.h"

extern "C" const platform::RegionalFunctions* tabulon_qt_regional_settings();

extern "C" __attribute__((visibility("default"))) const platform::RegionalFunctions* tabulon_regional_functions() {
    const platform::RegionalFunctions* functions = tabulon_qt_regional_settings();
    // A command's settings do not change while it runs: read once.
    functions->beginHold();
    return functions;
}
