#include "db/VariantKindName.h"

#include <cstdio>
#include <iterator>

namespace db {

namespace {

constexpr const char* kNames[] = {
    "Empty",   "Null",    "Smallint", "Integer", "Single",  "Double",  "Currency",
    "Date",    "OleStr",  "Dispatch", "Error",   "Boolean", "Variant", "Unknown",
    "Decimal", "$0F",     "ShortInt", "Byte",    "Word",    "LongWord", "Int64",
};

}  // namespace

std::string variantKindName(platform::VARTYPE kind) {
    std::string name;
    if ((kind & platform::VT_BYREF) != 0) name += "ByRef ";
    if ((kind & platform::VT_ARRAY) != 0) name += "Array ";
    const unsigned base = kind & platform::VT_TYPEMASK;
    if (base < std::size(kNames)) {
        name += kNames[base];
    } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "$%04X", base);
        name += buf;
    }
    return name;
}

}  // namespace db
