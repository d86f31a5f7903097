// Reads every record of a table through the engine, as the table view does
// (each field's value by name, then its cell text), once with the reader in
// this process and once through the reader process, several rounds, and
// prints the times. Not a test.
//
//   bench_read_speed FILE TABLE [ROUNDS]

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "db/EngineValue.h"
#include "db/ValueText.h"
#include "jet/Engine.h"
#include "readerclient/ReaderChoice.h"
#include "readerclient/ReaderProcess.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/OleAuto.h"
#include "platform/text/StartUp.h"
#include "reader/MdbReader.h"

namespace {

using platform::OleArgs;
using platform::Variant;

// Returns the number of records and the total length of their texts.
std::pair<long, std::size_t> readAll(const std::string& path, const std::string& table) {
    const Variant engine = platform::createOleObject("DAO.DBEngine.36");
    const Variant db = platform::oleCall(engine, "OpenDatabase", OleArgs().str(path).boolean(false).boolean(true));
    const Variant def = platform::oleGet(db, "TableDefs", OleArgs().str(table));
    const int fields = static_cast<int>(db::engineInteger(platform::oleGet(platform::oleGet(def, "Fields"), "Count")));
    std::vector<Variant> names;
    for (int c = 0; c < fields; ++c)
        names.push_back(platform::oleGet(platform::oleGet(def, "Fields", OleArgs().int32(c)), "Name"));
    const Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str(table).int32(1));
    long records = 0;
    std::size_t length = 0;
    std::vector<Variant> byName(1);
    while (!db::engineBoolean(platform::oleGet(rs, "EOF"))) {
        for (const Variant& name : names) {
            byName[0] = name;
            length += db::fieldValueToCellText(platform::oleGet(platform::oleGet(rs, "Fields", byName), "Value")).size();
        }
        platform::oleProc(rs, "MoveNext");
        ++records;
    }
    platform::oleProc(rs, "Close");
    platform::oleProc(db, "Close");
    return {records, length};
}

double seconds(const std::string& path, const std::string& table, long& records) {
    const auto start = std::chrono::steady_clock::now();
    records = readAll(path, table).first;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_read_speed FILE TABLE [ROUNDS]\n");
        return 2;
    }
    const std::string path = argv[1], table = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (std::setlocale(LC_ALL, "ja_JP.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
    platform::startUp();
    platform::coInitialize();
    jet::registerEngine();
    readerclient::setReaderProgram(TABULON_READER_PROGRAM);
    std::vector<double> local, isolated;
    long records = 0;
    for (int round = 0; round < rounds; ++round) {
        readerclient::setReaderOpener(reader::openReader);
        local.push_back(seconds(path, table, records));
        readerclient::setReaderOpener(nullptr);
        isolated.push_back(seconds(path, table, records));
        std::printf("round %d: %ld records, in process %.3f s, reader process %.3f s\n", round + 1, records,
                    local.back(), isolated.back());
    }
    std::sort(local.begin(), local.end());
    std::sort(isolated.begin(), isolated.end());
    const double a = local[local.size() / 2], b = isolated[isolated.size() / 2];
    std::printf("median: in process %.3f s, reader process %.3f s, %+.1f%%\n", a, b, 100.0 * (b - a) / a);
    platform::coUninitialize();
    return 0;
}
