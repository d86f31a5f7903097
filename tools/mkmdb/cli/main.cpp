// mkmdb: writes a Jet 4 database of sample data, for benchmarks and trying by hand.
//
//   mkmdb OUT.mdb --rows N     a table "big" of N records of ten columns
//   mkmdb OUT.mdb --tables N   N small tables t0001 ... of three records each

#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mkmdb OUT.mdb --rows N     (a table \"big\" of N records)\n"
                 "       mkmdb OUT.mdb --tables N   (N small tables)\n");
    return 2;
}

bool parseCount(std::string_view text, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string path = argv[1];
    const std::string_view mode = argv[2];
    std::uint64_t count = 0;
    if (!parseCount(argv[3], count)) return usage();
    try {
        mkmdb::DatabaseWriter db(path);
        if (mode == "--rows") {
            mkmdb::sample::writeBigTable(db, count);
        } else if (mode == "--tables") {
            if (count > 100000) {
                std::fprintf(stderr, "mkmdb: at most 100000 tables\n");
                return 2;
            }
            mkmdb::sample::writeSmallTables(db, std::uint32_t(count));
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
