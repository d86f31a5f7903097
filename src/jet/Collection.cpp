#include "jet/Collection.h"

#include <cmath>

namespace jet {

namespace {
enum : platform::DISPID { kItem = 0, kCount = 1 };
constexpr AutomationObject::Member kMembers[] = {{"Item", kItem}, {"Count", kCount}};
}  // namespace

Collection::Collection(CountFn count, ItemFn item)
    : AutomationObject(memberTable<kMembers>()), count_(std::move(count)), item_(std::move(item)) {}

platform::Variant Collection::call(platform::DISPID id, const Arguments& args) {
    if (id == kCount) {
        args.expectCount(0, 0);
        return platform::Variant::fromI4(static_cast<std::int32_t>(count_()));
    }
    args.expectCount(1, 1);
    return item_(args[0]);
}

std::optional<std::size_t> positionArgument(const platform::Variant& index, std::size_t count) {
    if (index.vt == platform::VT_BSTR) return std::nullopt;
    std::optional<std::int64_t> position = integerValue(index);
    if (!position && (index.vt == platform::VT_R8 || index.vt == platform::VT_R4)) {
        const double value = index.vt == platform::VT_R8 ? index.r8 : index.r4;
        if (std::isfinite(value) && value >= -1e15 && value <= 1e15)
            position = static_cast<std::int64_t>(std::nearbyint(value));
    }
    if (!position) throw CallFailure{platform::DISP_E_TYPEMISMATCH};
    if (*position < 0 || static_cast<std::uint64_t>(*position) >= count) throw engineFailure(EngineError::ItemNotFound);
    return static_cast<std::size_t>(*position);
}

}  // namespace jet
