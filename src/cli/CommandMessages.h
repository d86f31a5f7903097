#pragma once
// tabulon-export's lines on standard error: a message in one line, the
// report of a damaged table.

#include <string>
#include <utility>
#include <vector>

#include "db/TableReading.h"

namespace cli {

// Writes all of `text` to `fd` (a failure is not worth another error).
void writeAll(int fd, const std::string& text);

// A message as one line: the line breaks that some messages hold become
// spaces. (The window's error display adds a "." to a message that ends in
// another character; a command's messages are written as they are.)
std::string oneLine(const std::string& message);

// Writes the message to standard error as one line.
void reportError(const std::string& message);

// The report of a damaged table: a line for each record left out for a
// value too large to read, then how many of the records were written.
// `damage` is records read, records announced.
std::string damageText(const std::string& table, const std::pair<long long, long long>& damage,
                       const std::vector<db::TableSink::LargeValue>& largeValues);

// The reports of a design read in part: a table's indexes or properties,
// the database's relationships and queries, a query's rows (`damage` as the
// engine tells it).
std::string designDamageText(const std::string& table, const std::string& damage);
std::string databaseDesignDamageText(const std::string& damage);
std::string queryDamageText(const std::u16string& query, const std::string& damage);

}  // namespace cli
