#pragma once
// A collection of the engine (table definitions, fields): Count, and Item by
// position (from 0) or by name, also as the collection's default member.

#include <cstddef>
#include <functional>

#include "jet/AutomationObject.h"

namespace jet {

class Collection : public AutomationObject {
public:
    using CountFn = std::function<std::size_t()>;
    // The item for an index argument (position or name); throws
    // EngineFailure (ItemNotFound) for none.
    using ItemFn = std::function<platform::Variant(const platform::Variant& index)>;

    Collection(CountFn count, ItemFn item);

protected:
    platform::Variant call(platform::DISPID id, const Arguments& args) override;

private:
    CountFn count_;
    ItemFn item_;
};

// A position within `count` from an index argument, or nothing when the
// argument is a name; ItemNotFound for a position out of range, a type
// mismatch for other kinds.
std::optional<std::size_t> positionArgument(const platform::Variant& index, std::size_t count);

}  // namespace jet
