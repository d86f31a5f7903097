#pragma once
// The kinds of column a table may have, in one list, with what each part of
// the program knows of a kind:
//
//   - the type byte of the column's definition in the file, which the
//     reader process reads (docs/file-format.md);
//   - the number DAO gives the type, which the engine's Field.Type gives;
//   - the name Access gives the type in a table's design, which
//     tabulon-export --schema writes;
//   - the automation value kind (VARTYPE) of the kind's values that are not
//     Null, which the engine's Field.Value gives.
//
// The reader maps the file's byte to a kind once, as it reads a table's
// definition; the kind goes over the protocol as its own number (its place
// in the list), and the engine and everything after it decide by the kind.
// Each switch over ColumnKind names every kind, without a default (the build
// makes a missing one an error), so that a new row below makes the compiler
// name each place that must handle the new kind (docs/architecture.md,
// "Adding a column kind").
//
// This header includes nothing of the program: every folder, the reader
// process's too, may include it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace columnkind {

// The automation value kinds of the kinds' values, as plain numbers (the
// VT_ constants of platform/automation/Variant.h, against which
// jet/ValueDecoder.cpp checks each).
namespace vt {
constexpr std::uint16_t I2 = 2;              // VT_I2
constexpr std::uint16_t I4 = 3;              // VT_I4
constexpr std::uint16_t R4 = 4;              // VT_R4
constexpr std::uint16_t R8 = 5;              // VT_R8
constexpr std::uint16_t CY = 6;              // VT_CY
constexpr std::uint16_t Date = 7;            // VT_DATE
constexpr std::uint16_t Bstr = 8;            // VT_BSTR
constexpr std::uint16_t Bool = 11;           // VT_BOOL
constexpr std::uint16_t Decimal = 14;        // VT_DECIMAL
constexpr std::uint16_t UI1 = 17;            // VT_UI1
constexpr std::uint16_t ByteArray = 0x2011;  // VT_ARRAY | VT_UI1
}  // namespace vt

// The list: X(kind, type byte in the file, DAO's number, Access's name,
// value kind). A Yes/No value is never Null (it is a flag of the record); a
// Replication ID's value is its text, "{guid {...}}".
#define TABULON_COLUMN_KINDS(X)                            \
    X(Boolean, 0x01, 1, "Yes/No", vt::Bool)                \
    X(Byte, 0x02, 2, "Byte", vt::UI1)                      \
    X(Integer, 0x03, 3, "Integer", vt::I2)                 \
    X(Long, 0x04, 4, "Long Integer", vt::I4)               \
    X(Currency, 0x05, 5, "Currency", vt::CY)               \
    X(Single, 0x06, 6, "Single", vt::R4)                   \
    X(Double, 0x07, 7, "Double", vt::R8)                   \
    X(DateTime, 0x08, 8, "Date/Time", vt::Date)            \
    X(Binary, 0x09, 9, "Binary", vt::ByteArray)            \
    X(Text, 0x0A, 10, "Text", vt::Bstr)                    \
    X(OleObject, 0x0B, 11, "OLE Object", vt::ByteArray)    \
    X(Memo, 0x0C, 12, "Memo", vt::Bstr)                    \
    X(ReplicationId, 0x0F, 15, "Replication ID", vt::Bstr) \
    X(Decimal, 0x10, 20, "Decimal", vt::Decimal)

// The kinds, numbered from 1 in the list's order, and Unknown.
enum class ColumnKind : std::uint8_t {
    // No kind: what a DAO number that names none gives (kindOfDaoNumber).
    // No column has it.
    Unknown = 0,
#define TABULON_COLUMN_KIND_ENUMERATOR(kind, fileType, dao, accessName, valueKind) kind,
    TABULON_COLUMN_KINDS(TABULON_COLUMN_KIND_ENUMERATOR)
#undef TABULON_COLUMN_KIND_ENUMERATOR
};

// What the list says of one kind.
struct KindFacts {
    ColumnKind kind;
    std::uint8_t fileType;
    std::int16_t daoNumber;
    std::string_view accessName;
    std::uint16_t valueKind;
};

inline constexpr KindFacts kKinds[] = {
#define TABULON_COLUMN_KIND_FACTS(kind, fileType, dao, accessName, valueKind) \
    {ColumnKind::kind, fileType, dao, accessName, valueKind},
    TABULON_COLUMN_KINDS(TABULON_COLUMN_KIND_FACTS)
#undef TABULON_COLUMN_KIND_FACTS
};
inline constexpr std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// Unknown's: no type byte, DAO number or value kind (VT_EMPTY), the name
// "Unknown".
inline constexpr KindFacts kUnknownFacts{ColumnKind::Unknown, 0, 0, "Unknown", 0};

// The kind numbered `number` (as the protocol carries a kind); nullopt for
// Unknown's 0 and for a number beyond the list.
constexpr std::optional<ColumnKind> kindOfNumber(unsigned number) {
    if (number == 0 || number > kKindCount) return std::nullopt;
    return static_cast<ColumnKind>(number);
}

constexpr const KindFacts& factsOf(ColumnKind kind) {
    const auto number = static_cast<std::size_t>(kind);
    return number >= 1 && number <= kKindCount ? kKinds[number - 1] : kUnknownFacts;
}

constexpr std::uint8_t fileType(ColumnKind kind) { return factsOf(kind).fileType; }
constexpr std::int16_t daoNumber(ColumnKind kind) { return factsOf(kind).daoNumber; }
constexpr std::string_view accessName(ColumnKind kind) { return factsOf(kind).accessName; }
constexpr std::uint16_t valueKind(ColumnKind kind) { return factsOf(kind).valueKind; }

// The kind of a column whose definition in the file holds the type byte
// `type`. A type the list does not name is read as Binary: its values are
// its bytes.
constexpr ColumnKind kindOfFileType(std::uint8_t type) {
    for (const KindFacts& facts : kKinds)
        if (facts.fileType == type) return facts.kind;
    return ColumnKind::Binary;
}

// The kind DAO's number `number` names; Unknown for a number that names
// none.
constexpr ColumnKind kindOfDaoNumber(std::int64_t number) {
    for (const KindFacts& facts : kKinds)
        if (facts.daoNumber == number) return facts.kind;
    return ColumnKind::Unknown;
}

namespace detail {
// The list holds together: its kinds in their order, and no type byte, DAO
// number or name twice (nor Unknown's).
constexpr bool listHoldsTogether() {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindFacts& a = kKinds[i];
        if (static_cast<std::size_t>(a.kind) != i + 1 || a.fileType == 0 || a.daoNumber == 0 || a.valueKind == 0 ||
            a.accessName.empty() || a.accessName == kUnknownFacts.accessName)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            const KindFacts& b = kKinds[j];
            if (a.fileType == b.fileType || a.daoNumber == b.daoNumber || a.accessName == b.accessName) return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::listHoldsTogether(), "a column kind out of order, or a type byte, DAO number or name twice");

}  // namespace columnkind
