// An automation value of any kind code, built from bytes: two bytes of kind
// code (flags included), then the payload. Values by reference point at a
// value built from the rest; arrays hold elements built from the rest.

#include <cstring>
#include <deque>

#include "db/ValueText.h"
#include "inputs/FuzzInputs.h"
#include "platform/errors/Exception.h"

namespace fuzzing {

namespace {

using namespace platform;

// A cursor over the input that does not fail at its end: missing bytes read as zero. It does not
// own the bytes, which must outlive it.
class ByteSource {
public:
    explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool empty() const { return at_ >= bytes_.size(); }
    template <typename T>
    T take() {
        T value{};
        // The inner min keeps the subtraction from wrapping once the position is past the end.
        // With 3 bytes left, an 8-byte take copies those 3, leaves the rest zero and moves on by
        // 8.
        const std::size_t n = std::min(sizeof(T), bytes_.size() - std::min(at_, bytes_.size()));
        if (n > 0) std::memcpy(&value, bytes_.data() + at_, n);
        at_ += sizeof(T);
        return value;
    }
    // Uses up the source, so whatever is built after this finds it empty.
    std::span<const std::uint8_t> rest() {
        if (at_ >= bytes_.size()) return {};
        auto out = bytes_.subspan(at_);
        at_ = bytes_.size();
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Values that by-reference values point at; they live as long as the input.
using Targets = std::deque<Variant>;

// Declared ahead because build and fillPayload call each other.
void fillPayload(Variant& v, VARTYPE kind, ByteSource& in, Targets& targets, int depth);

Variant build(VARTYPE vt, ByteSource& in, Targets& targets, int depth) {
    Variant v;
    v.vt = vt;
    // The array flag is tested first, so a code with both flags becomes an array and its reference
    // flag is dropped by the mask.
    if (vt & VT_ARRAY) {
        v.array = std::make_shared<SafeArray>();
        const VARTYPE base = vt & VT_TYPEMASK;
        if (base == VT_UI1) {
            auto rest = in.rest();
            v.array->bytes.assign(rest.begin(), rest.end());
        } else {
            // The limit of 64 also ends the loop for kinds that take no bytes, such as
            // VT_DISPATCH, where the source would never run empty.
            while (!in.empty() && v.array->items.size() < 64) {
                Variant item;
                item.vt = base;
                fillPayload(item, base, in, targets, depth + 1);
                v.array->items.push_back(std::move(item));
            }
        }
        return v;
    }
    if (vt & VT_BYREF) {
        if (in.empty() || depth > 8) return v;  // a reference to nothing
        const VARTYPE base = vt & ~VT_BYREF;
        // The nested calls may add more targets while this reference is held. A deque leaves its
        // elements in place when it grows at the end; a vector could move them and break the
        // pointers.
        Variant& target = targets.emplace_back();
        if (base == VT_VARIANT) {
            target = build(in.take<VARTYPE>(), in, targets, depth + 1);
        } else {
            target.vt = base;
            fillPayload(target, base, in, targets, depth + 1);
        }
        v.ref = &target;
        return v;
    }
    fillPayload(v, vt, in, targets, depth);
    return v;
}

void fillPayload(Variant& v, VARTYPE kind, ByteSource& in, Targets& targets, int depth) {
    switch (kind) {
    // A string takes all remaining bytes, two per character; an odd last byte is dropped, so 5
    // bytes give 2 characters.
    case VT_BSTR: {
        auto rest = in.rest();
        v.bstr.resize(rest.size() / 2);
        if (!v.bstr.empty()) std::memcpy(v.bstr.data(), rest.data(), v.bstr.size() * 2);
        break;
    }
    case VT_DECIMAL:
        v.decVal.scale = in.take<std::uint8_t>();
        v.decVal.negative = (in.take<std::uint8_t>() & 1) != 0;
        v.decVal.hi32 = in.take<std::uint32_t>();
        v.decVal.lo64 = in.take<std::uint64_t>();
        break;
    case VT_VARIANT:
        // The same depth limit as in build stops chains of nested values; past it, or with no
        // input left, ref is left unset.
        if (depth <= 8 && !in.empty()) {
            Variant& target = targets.emplace_back(build(in.take<VARTYPE>(), in, targets, depth + 1));
            v.ref = &target;
        }
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        break;  // no object
    default:
        v.i8 = in.take<std::int64_t>();
        break;
    }
}

}  // namespace

void valueTextOfBytes(std::span<const std::uint8_t> bytes) {
    ByteSource in(bytes);
    // Declared before the value that points into it, so it is destroyed after it.
    Targets targets;
    const Variant value = build(in.take<VARTYPE>(), in, targets, 0);
    // The two conversions are tried separately, so an error in the first does not skip the second.
    try {
        (void)db::fieldValueToCellText(value);
    } catch (const platform::Exception&) {
    }
    try {
        (void)db::valueToText(value);
    } catch (const platform::Exception&) {
    }
}

}  // namespace fuzzing
