#include "jet/Properties.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "jet/AutomationObject.h"
#include "jet/CaseFold.h"
#include "jet/Collection.h"
#include "jet/ValueDecoder.h"

namespace jet {

namespace {

using columnkind::ColumnKind;
using platform::Variant;

template <typename T>
bool load(const std::vector<std::uint8_t>& bytes, T& out) {
    if (bytes.size() != sizeof out) return false;
    std::memcpy(&out, bytes.data(), sizeof out);
    return true;
}

// A little-endian integer of 1, 2, 4 or 8 bytes, signed.
std::optional<std::int64_t> signedNumber(const std::vector<std::uint8_t>& bytes) {
    const std::size_t n = bytes.size();
    if (n != 1 && n != 2 && n != 4 && n != 8) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
    if (n < 8 && (bytes[n - 1] & 0x80)) value |= ~std::uint64_t{0} << (8 * n);
    return static_cast<std::int64_t>(value);
}

// An integer property in its kind; the file may keep a number of a narrower
// kind in more bytes (an Integer's -1 as four bytes FF): such a number is
// given in its kind when it fits, else in the width it was kept in.
Variant integerValue(ColumnKind kind, const std::vector<std::uint8_t>& bytes) {
    if (kind == ColumnKind::Byte && bytes.size() == 1) return Variant::fromUI1(bytes[0]);
    const std::optional<std::int64_t> number = signedNumber(bytes);
    if (!number) return Variant::null();
    const std::int64_t v = *number;
    if (kind == ColumnKind::Byte && v >= 0 && v <= 255) return Variant::fromUI1(static_cast<std::uint8_t>(v));
    if (kind == ColumnKind::Integer && v >= INT16_MIN && v <= INT16_MAX)
        return Variant::fromI2(static_cast<std::int16_t>(v));
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant::fromI4(static_cast<std::int32_t>(v));
    return Variant::fromI8(v);
}

class Property : public AutomationObject {
public:
    Property(std::shared_ptr<DatabaseState> db, PropertyItem item)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), item_(std::move(item)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        args.expectCount(0, 0);
        switch (id) {
        case kName: return Variant::fromString(item_.name);
        case kType: return Variant::fromI2(item_.type);
        default: return item_.value;
        }
    }

private:
    enum : platform::DISPID { kValue = 0, kName = 1, kType = 2 };
    static constexpr Member kMembers[] = {{"Value", kValue}, {"Name", kName}, {"Type", kType}};

    std::shared_ptr<DatabaseState> db_;
    PropertyItem item_;
};

}  // namespace

Variant propertyValue(const readerlink::Property& property) {
    const std::vector<std::uint8_t>& bytes = property.bytes;
    switch (property.kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: return Variant::fromString(property.text);
    case ColumnKind::Boolean:
        if (bytes.empty()) break;
        return Variant::fromBool(bytes[0] != 0);
    case ColumnKind::Byte:
    case ColumnKind::Integer:
    case ColumnKind::Long: return integerValue(property.kind, bytes);
    case ColumnKind::Single:
        if (float v; load(bytes, v)) return Variant::fromR4(v);
        break;
    case ColumnKind::Double:
        if (double v; load(bytes, v)) return Variant::fromR8(v);
        break;
    case ColumnKind::DateTime:
        if (double v; load(bytes, v)) return Variant::fromDate(v);
        break;
    case ColumnKind::Currency:
        if (std::int64_t v; load(bytes, v)) return Variant::fromCy(v);
        break;
    case ColumnKind::ReplicationId:
        if (bytes.size() != 16) break;
        return Variant::fromString(guidText(bytes));
    case ColumnKind::Decimal:
    case ColumnKind::Binary:
    case ColumnKind::OleObject:
    case ColumnKind::Unknown: return Variant::fromBytes(bytes);
    }
    return Variant::null();
}

const readerlink::Property* findProperty(const std::vector<readerlink::Property>& list, std::u16string_view name) {
    for (const readerlink::Property& property : list)
        if (equalsIgnoringCase(property.name, name)) return &property;
    return nullptr;
}

std::u16string propertyText(const std::vector<readerlink::Property>& list, std::u16string_view name) {
    const readerlink::Property* property = findProperty(list, name);
    if (property == nullptr || (property->kind != ColumnKind::Text && property->kind != ColumnKind::Memo)) return {};
    return property->text;
}

std::vector<PropertyItem> propertyItems(std::vector<PropertyItem> own, const std::vector<readerlink::Property>& list) {
    const std::size_t owned = own.size();
    for (const readerlink::Property& property : list) {
        bool taken = false;
        for (std::size_t i = 0; i < owned && !taken; ++i) taken = equalsIgnoringCase(own[i].name, property.name);
        if (taken) continue;
        own.push_back({property.name, propertyValue(property), columnkind::daoNumber(property.kind)});
    }
    return own;
}

Variant propertyCollection(const std::shared_ptr<DatabaseState>& db, std::vector<PropertyItem> items) {
    auto shared = std::make_shared<const std::vector<PropertyItem>>(std::move(items));
    return databaseCollection(
        db, [shared] { return shared->size(); },
        [db, shared](const Variant& index) {
            const std::size_t position = itemPosition(
                index, *shared, [](const PropertyItem& p) -> std::u16string_view { return p.name; },
                EngineError::PropertyNotFound);
            return Variant::fromDispatch(std::make_shared<Property>(db, (*shared)[position]));
        });
}

}  // namespace jet
