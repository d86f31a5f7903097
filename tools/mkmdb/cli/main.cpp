// mkmdb: writes a Jet 4 database of sample data, for benchmarks and trying by hand.
//
//   mkmdb OUT.mdb --rows N [--password PW]     a table "big" of N records of ten columns
//   mkmdb OUT.mdb --tables N [--password PW]   N small tables t0001 ... of three records each
//   mkmdb OUT.mdb --names A,B,... [--password PW]   small tables of those names (UTF-8)
//   mkmdb OUT.mdb --design [--password PW]     a small shop with keys, indexes, relationships and queries

#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mkmdb OUT.mdb --rows N [--password PW]       (a table \"big\" of N records)\n"
                 "       mkmdb OUT.mdb --tables N [--password PW]     (N small tables)\n"
                 "       mkmdb OUT.mdb --names A,B,... [--password PW] (small tables of those names)\n"
                 "       mkmdb OUT.mdb --design [--password PW]       (a small shop with its design)\n");
    return 2;
}

bool parseCount(std::string_view text, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::u16string> splitNames(std::string_view list) {
    std::vector<std::u16string> names;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        names.push_back(mkmdb::u16(list.substr(start, comma - start)));
        if (comma == std::string_view::npos) return names;
        start = comma + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[2]) == "--design") {
        if (argc != 3 && !(argc == 5 && std::string_view(argv[3]) == "--password")) return usage();
        try {
            mkmdb::Database db = mkmdb::sample::designDatabase();
            if (argc == 5) db.options.password = mkmdb::u16(argv[4]);
            mkmdb::write(argv[1], db);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mkmdb: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 4 && !(argc == 6 && std::string_view(argv[4]) == "--password")) return usage();
    const std::string path = argv[1];
    const std::string_view mode = argv[2];
    const std::string_view argument = argv[3];
    mkmdb::Options options;
    if (argc == 6) options.password = mkmdb::u16(argv[5]);
    std::uint64_t count = 0;
    if (mode != "--names" && !parseCount(argument, count)) return usage();
    try {
        mkmdb::DatabaseWriter db(path, options);
        if (mode == "--rows") {
            mkmdb::sample::writeBigTable(db, count);
        } else if (mode == "--tables") {
            if (count > 100000) {
                std::fprintf(stderr, "mkmdb: at most 100000 tables\n");
                return 2;
            }
            mkmdb::sample::writeSmallTables(db, std::uint32_t(count));
        } else if (mode == "--names") {
            mkmdb::sample::writeSmallTables(db, splitNames(argument));
        } else {
            return usage();
        }
        db.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkmdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
