#pragma once
// The nine saved queries of jet3-queries.mdb: each one's rows of MSysQueries
// as the file holds them (typed from mdb-export's listing of MSysQueries),
// its catalogue flags, and the kind, statement and connection the engine
// gives for them, written out in Access's form.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "readerlink/Design.h"

namespace jettest {

struct Jet3Query {
    const char* name;
    std::uint32_t catalogFlags;
    std::vector<readerlink::QueryRow> rows;
    std::int32_t type;
    std::u16string sql;
    std::u16string connect;
};

inline void PrintTo(const Jet3Query& q, std::ostream* os) { *os << q.name; }

// In catalogue order (the order of their names).
const std::vector<Jet3Query>& jet3Queries();

// A row of MSysQueries; a flag left out is Null.
readerlink::QueryRow queryRow(std::uint8_t attribute, std::optional<std::int16_t> flag, std::u16string name1 = {},
                              std::u16string name2 = {}, std::u16string expression = {});
// A query's rows between its first (0) and last (255) row.
std::vector<readerlink::QueryRow> queryRows(std::vector<readerlink::QueryRow> rows);

}  // namespace jettest
