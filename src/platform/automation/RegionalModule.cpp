// The regional settings from where the program has them: Qt's locale linked
// in (RegionalSettingsQt.cpp registers it), or else, in tabulon-export, the
// module tabulon-regional.so (RegionalModuleEntry.cpp, which links Qt),
// loaded the first time a value needs the settings. The module stands
// beside the program (the build tree), else where an installation puts it
// relative to the program's folder.

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/errors/Exception.h"
#include "platform/text/RegionalSettings.h"

namespace platform {

namespace {

constexpr const char* kModule = "tabulon-regional.so";

std::atomic<const RegionalFunctions*> g_linked{nullptr};

std::string modulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return kModule;
    const std::filesystem::path beside = self.parent_path() / kModule;
    const std::filesystem::path installed = self.parent_path() / TABULON_LIBEXEC_FROM_PROGRAM / kModule;
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
        return installed.lexically_normal().string();
    return beside.string();
}

const RegionalFunctions& functions() {
    if (const RegionalFunctions* linked = g_linked.load()) return *linked;
    static std::once_flag once;
    static const RegionalFunctions* loaded = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::string path = modulePath();
        // Bound at once: nothing of it is looked up later. Never unloaded.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            failure = dlerror();
            return;
        }
        using Entry = const RegionalFunctions* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(module, "tabulon_regional_functions"));
        if (entry == nullptr) {
            failure = path + ": " + dlerror();
            return;
        }
        loaded = entry();
    });
    if (loaded == nullptr) throw EOleSysError("the regional settings cannot be read: " + failure);
    return *loaded;
}

}  // namespace

void useRegionalFunctions(const RegionalFunctions* linked) noexcept { g_linked = linked; }

std::u16string regionalDecimalPoint() { return functions().decimalPoint(); }

void regionalDateText(const OleDateTime& parts, std::u16string& out) { functions().dateText(parts, out); }

// The module holds the settings from its loading on; Qt's locale linked in
// is held here.
RegionalSettingsHold::RegionalSettingsHold() {
    if (const RegionalFunctions* linked = g_linked.load()) linked->beginHold();
}

RegionalSettingsHold::~RegionalSettingsHold() {
    if (const RegionalFunctions* linked = g_linked.load()) linked->endHold();
}

}  // namespace platform
