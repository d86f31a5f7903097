#pragma once
// A collection of the engine (table definitions, fields): Count, and Item by
// position (from 0) or by name, also as the collection's default member.

#include <cstddef>
#include <functional>

#include "jet/AutomationObject.h"
#include "jet/CaseFold.h"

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

// The place of the item an index argument names among `items`: a position,
// as positionArgument takes it, or the first item whose name
// (`nameOf(item)`) is the argument's without regard to case; `notFound`
// for a name none has.
template <class Items, class NameOf>
std::size_t itemPosition(const platform::Variant& index, const Items& items, NameOf nameOf,
                         EngineError notFound = EngineError::ItemNotFound) {
    if (auto at = positionArgument(index, items.size())) return *at;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (equalsIgnoringCase(nameOf(items[i]), index.bstr)) return i;
    throw engineFailure(notFound);
}

}  // namespace jet
