// A saved query's SQL, a default value or a validation rule from bytes (the
// first byte chooses which, and the column kind; the rest is the text in
// UTF-8), translated into SQLite's dialect. Every answer must hold: a
// translation is UTF-8 of at most the translator's bound, a refusal says
// why.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "columnkind/ColumnKind.h"
#include "inputs/FuzzInputs.h"
#include "output/sql/SqliteDialect.h"
#include "platform/text/CodePage.h"

namespace fuzzing {

namespace {

// What a translation may come to: the translator refuses what grows past a
// megabyte, and the parts around the last piece it let grow are small.
constexpr std::size_t kMostSql = std::size_t{2} << 20;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "Access SQL translation rule broken: %s\n", what);
    std::abort();
}

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        const std::size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        if (more == 4 || more >= text.size() - at) return false;
        for (std::size_t i = 1; i <= more; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        at += more + 1;
    }
    return true;
}

void checkTranslation(const std::optional<std::string>& sql) {
    if (!sql) return;
    if (sql->empty()) broken("an empty translation");
    if (sql->size() > kMostSql) broken("a translation beyond its bound");
    if (!isUtf8(*sql)) broken("a translation that is not UTF-8");
}

// The column kinds a default or a rule is translated for.
constexpr columnkind::ColumnKind kKinds[] = {
    columnkind::ColumnKind::Boolean, columnkind::ColumnKind::Long,     columnkind::ColumnKind::Currency,
    columnkind::ColumnKind::Double,  columnkind::ColumnKind::DateTime, columnkind::ColumnKind::Text,
    columnkind::ColumnKind::Memo,    columnkind::ColumnKind::Decimal,
};

}  // namespace

void accessSqlOfBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::uint8_t choice = bytes[0];
    const std::string utf8(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    const std::u16string text = platform::utf8ToUtf16(utf8);
    const columnkind::ColumnKind kind = kKinds[(choice >> 2) % std::size(kKinds)];
    // Every column of every table is of that kind: the typed paths too.
    const output::sql::ColumnTypes types = [kind](std::u16string_view, std::u16string_view) {
        return std::optional<columnkind::ColumnKind>(kind);
    };
    switch (choice & 3) {
        case 0: {
            const output::sql::Translation t = output::sql::sqliteSelect(text, (choice & 0x80) ? types : nullptr);
            checkTranslation(t.sql);
            if (!t.sql && t.reason.empty()) broken("a refusal without its reason");
            break;
        }
        case 1: checkTranslation(output::sql::sqliteDefault(text, kind)); break;
        case 2: checkTranslation(output::sql::sqliteCheck(text, std::string_view("`c`"), types, u"T")); break;
        default: checkTranslation(output::sql::sqliteCheck(text, std::nullopt, types, u"T")); break;
    }
}

}  // namespace fuzzing
