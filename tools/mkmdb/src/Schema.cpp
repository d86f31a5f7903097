#include "mkmdb/Schema.h"

namespace mkmdb {

Column Column::text(std::u16string name, int maxLength, bool compressed) {
    Column c{std::move(name), Kind::Text};
    c.maxLength = maxLength;
    c.compressed = compressed;
    return c;
}

Column Column::memo(std::u16string name, bool compressed) {
    Column c{std::move(name), Kind::Memo};
    c.compressed = compressed;
    return c;
}

Column Column::decimal(std::u16string name, int precision, int scale) {
    Column c{std::move(name), Kind::Decimal};
    c.precision = precision;
    c.scale = scale;
    return c;
}

Column Column::of(std::u16string name, Kind kind) { return Column{std::move(name), kind}; }

}  // namespace mkmdb
