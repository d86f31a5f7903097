// Tables whose pages are damaged, whose record count disagrees with their
// records, or whose definition is not theirs: what could be read is shown
// and written, no record twice, the damage is reported (the window's status
// bar, tabulon-export's standard error and exit status 3), and memory stays
// small however much the file claims.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "DamagedFiles.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace testsupport;

struct ExportRun {
    int status = -1;
    std::string out, err;
    long peakKb = 0;  // the highest peak memory seen of the command and its reader process
};

// The peak resident memory (VmHWM) of a running process, in KB; 0 when it
// has ended.
long peakOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; list >> child;) children.push_back(child);
    return children;
}

// Runs tabulon-export with standard output and error in files, and watches
// the peak memory of it and its reader process while it runs. (The
// system's account of an ended child would include the memory of this test
// program, which the child was forked from.)
ExportRun runExport(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    const pid_t child = fork();
    if (child == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(TABULON_EXPORT_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TABULON_EXPORT_EXE, argv.data());
        _exit(127);
    }
    ExportRun run;
    int status = 0;
    // Until the program file has replaced the forked copy, its figures are
    // those of this program.
    bool started = false;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) return run;
        if (!started) {
            std::ifstream exe("/proc/" + std::to_string(child) + "/cmdline");
            std::string first;
            std::getline(exe, first, '\0');
            started = first == TABULON_EXPORT_EXE;
        }
        if (started) {
            run.peakKb = std::max(run.peakKb, peakOf(child));
            for (pid_t reader : childrenOf(child)) run.peakKb = std::max(run.peakKb, peakOf(reader));
        }
        usleep(1000);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

std::size_t lines(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
}

std::string damageMessage(const char* table, long declared, long read) {
    return std::string("テーブル '") + table + "' は破損しています。" + std::to_string(declared) + " 件中 " +
           std::to_string(read) + " 件のレコードを書き出しました\n";
}

// The record lines of an export (its header left out).
std::vector<std::string> recordLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = out.find("\r\n");
    for (std::size_t next; at != std::string::npos && (next = out.find("\r\n", at + 2)) != std::string::npos; at = next)
        lines.push_back(out.substr(at + 2, next - at - 2));
    return lines;
}

struct Damage {
    const char* name;
    int rows;
    int memoRow;
    std::function<void(std::string&, const DamageBase&)> patch;
    long read;   // the records that can be read (-1: some, fewer than the count the file stores)
    long gridRows;  // the rows of the window's grid between header and end marker (-1: those read)
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

std::string testName(const ::testing::TestParamInfo<Damage>& info) {
    std::string name;
    for (char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

std::uint32_t itemsDataPage(const std::string& bytes, const DamageBase& base, std::size_t index) {
    const auto pages = dataPagesOf(bytes, base.itemsPage);
    EXPECT_GT(pages.size(), index);
    return pages.size() > index ? pages[index] : 0;
}

// Damage of the table's pages and of its values, and record counts beyond
// what the pages can hold.
const Damage kDamages[] = {
    {"zeroed data page", 2000, -1,
     [](std::string& bytes, const DamageBase& base) {
         std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(itemsDataPage(bytes, base, 1) * kPageSize), kPageSize,
                     '\0');
     },
     -1, -1},
    {"page swapped with one of another table", 2000, -1,
     [](std::string& bytes, const DamageBase& base) {
         const auto theirs = dataPagesOf(bytes, base.otherPage);
         ASSERT_FALSE(theirs.empty());
         swapPages(bytes, itemsDataPage(bytes, base, 1), theirs[0]);
     },
     -1, -1},
    {"long value chain in a loop", 300, 150,
     [](std::string& bytes, const DamageBase& base) { loopLongValueChain(bytes, base.itemsPage); }, 299, 300},
    {"long value chain in a loop claiming 1 GB", 300, 150,
     [](std::string& bytes, const DamageBase& base) { loopLongValueChain(bytes, base.itemsPage, 0x3FFFFFFF); }, 299,
     300},
    // A count above the table's row slots is damage; the row slots are the
    // count then.
    {"record count 0xFFFFFFFF", 300, -1,
     [](std::string& bytes, const DamageBase& base) { setRecordCount(bytes, base.itemsPage, 0xFFFFFFFFu); }, 300, 300},
    {"record count 20,000,000", 300, -1,
     [](std::string& bytes, const DamageBase& base) { setRecordCount(bytes, base.itemsPage, 20'000'000u); }, 300, 300},
};

// Counts that disagree with the records, definitions that are not the
// table's, records that would come twice.
const Damage kDisagreements[] = {
    {"record count lower", 2000, -1,
     [](std::string& bytes, const DamageBase& base) { setRecordCount(bytes, base.itemsPage, 1500); }, 2000, -1},
    {"record count 0", 300, -1, [](std::string& bytes, const DamageBase& base) { setRecordCount(bytes, base.itemsPage, 0); },
     300, -1},
    {"record count higher", 2000, -1,
     [](std::string& bytes, const DamageBase& base) { setRecordCount(bytes, base.itemsPage, 2100); }, 2000, -1},
    {"definition swapped with a system table's", 300, -1,
     [](std::string& bytes, const DamageBase& base) { swapPages(bytes, base.itemsPage, systemDefinitionPage(bytes)); },
     0, -1},
    {"system table's definition copied over the table's", 300, -1,
     [](std::string& bytes, const DamageBase& base) { copyPage(bytes, systemDefinitionPage(bytes), base.itemsPage); },
     0, -1},
    {"definition of an empty table copied over the table's", 300, -1,
     [](std::string& bytes, const DamageBase& base) { copyPage(bytes, base.emptyPage, base.itemsPage); }, 0, -1},
    {"definition exchanged with an empty table's", 300, -1,
     [](std::string& bytes, const DamageBase& base) { swapPages(bytes, base.emptyPage, base.itemsPage); }, 0, -1},
    {"data page copied over another of the table", 2000, -1,
     [](std::string& bytes, const DamageBase& base) {
         copyPage(bytes, itemsDataPage(bytes, base, 0), itemsDataPage(bytes, base, 1));
     },
     -1, -1},
    {"a record's slot pointing at another record", 300, -1,
     [](std::string& bytes, const DamageBase& base) { pointSlotAtRecord(bytes, itemsDataPage(bytes, base, 0), 1, 0); },
     299, -1},
};

struct DamagedDatabase {
    std::string path;
    std::uint32_t storedCount;  // the record count the damaged definition stores
};

DamagedDatabase damagedDatabase(const TempDir& dir, const Damage& d) {
    const std::string path = dir.file("damaged.mdb");
    DamageBase base = writeDamageBase(path, d.rows, d.memoRow);
    d.patch(base.bytes, base);
    writeFile(path, base.bytes);
    return {path, recordCount(base.bytes, base.itemsPage)};
}

// The command writes the records it could read, each one of the whole
// file's and none twice, says how many of how many (the count the file
// stores), and ends with status 3.
void expectCommandReportsDamage(const Damage& d) {
    TempDir dir;
    writeDamageBase(dir.file("whole.mdb"), d.rows, d.memoRow);
    const ExportRun whole = runExport({dir.file("whole.mdb"), "items"}, dir);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> wholeRecords = recordLines(whole.out);
    const DamagedDatabase db = damagedDatabase(dir, d);
    const ExportRun run = runExport({db.path, "items"}, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<std::string> records = recordLines(run.out);
    const long read = static_cast<long>(records.size());
    if (d.read >= 0) {
        EXPECT_EQ(read, d.read);
    } else {
        EXPECT_GT(read, 0);
        EXPECT_LT(read, static_cast<long>(db.storedCount));
    }
    EXPECT_EQ(run.err, damageMessage("items", static_cast<long>(db.storedCount), read));
    // A table whose definition is not there has neither columns nor records.
    EXPECT_EQ(run.out.substr(0, 16), read == 0 ? "\r\n" : "id\tname\tnote\r\n0\t");
    std::set<std::string> seen;
    for (const std::string& record : records) {
        EXPECT_TRUE(seen.insert(record).second) << "twice: " << record;
        EXPECT_NE(std::find(wholeRecords.begin(), wholeRecords.end(), record), wholeRecords.end())
            << "not the file's: " << record;
    }
    // A small file costs little, whatever it claims.
    EXPECT_LT(run.peakKb, 100 * 1024);
    // The other table is whole unless it lost a page to the swap.
    const ExportRun other = runExport({db.path, "other"}, dir);
    EXPECT_EQ(other.status, std::string(d.name).find("page swapped") != std::string::npos ? 3 : 0) << other.err;
}

class DamagedTableTest : public ::testing::TestWithParam<Damage> {};
class DisagreeingTableTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedTableTest, TheCommandWritesWhatItCanReadAndEndsWithStatusThree) { expectCommandReportsDamage(GetParam()); }

TEST_P(DisagreeingTableTest, TheCommandWritesWhatItCanReadAndEndsWithStatusThree) {
    expectCommandReportsDamage(GetParam());
}

// The window shows the records it can read and nothing else: no row for a
// record that could not be read, whatever count the file stores, the damage
// named in the status bar and in the grid's last row. Its export asks first
// and then writes byte for byte what tabulon-export writes of the table.
void expectWindowShowsWhatItCanRead(const Damage& d) {
    TempDir dir;
    const DamagedDatabase db = damagedDatabase(dir, d);
    FormDriver app;
    app.open(db.path);
    app.select("items");
    EXPECT_TRUE(app.dialogs.errors.empty());
    const ExportRun run = runExport({db.path, "items"}, dir);
    const long read = static_cast<long>(lines(run.out)) - 1;
    if (d.read >= 0) {
        EXPECT_EQ(read, d.read);
    }
    const auto grid = app.grid();
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(read + 2));
    const std::string counts = std::to_string(db.storedCount) + " 件中 " + std::to_string(read) + " 件";
    EXPECT_EQ(grid.back()[0], "[破損: " + counts + "]");
    for (std::size_t r = 1; r + 1 < grid.size(); ++r) EXPECT_NE(grid[r][0], "") << r;
    EXPECT_EQ(app.form.StatusBar1->panelText(0), "items  (破損しています: " + counts + "を読み込みました)");
    app.dialogs.messageAnswers = {platform::mrYes};
    EXPECT_EQ(app.exportTo(dir.file("items.tsv")), run.out);
    ASSERT_FALSE(app.dialogs.messages.empty());
    EXPECT_EQ(app.dialogs.messages.front().text, "テーブル 'items' は破損しています (" + counts +
                                                     "を読み込みました)。\r\n読み込んだ " + std::to_string(read) +
                                                     " 件のレコードだけを書き出しますか");
    // The next table is named plainly again, unless it is damaged too.
    app.select("other");
    const std::string other = app.form.StatusBar1->panelText(0);
    if (std::string(d.name).find("page swapped") != std::string::npos) {
        EXPECT_EQ(other.rfind("other  (破損しています: 400 件中 ", 0), 0u) << other;
    } else {
        EXPECT_EQ(other, "other");
    }
}

TEST_P(DamagedTableTest, TheWindowShowsWhatItCanReadAndSaysTheTableIsDamaged) {
    expectWindowShowsWhatItCanRead(GetParam());
}

TEST_P(DisagreeingTableTest, TheWindowShowsWhatItCanReadAndSaysTheTableIsDamaged) {
    expectWindowShowsWhatItCanRead(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedTableTest, ::testing::ValuesIn(kDamages), testName);
INSTANTIATE_TEST_SUITE_P(Disagreements, DisagreeingTableTest, ::testing::ValuesIn(kDisagreements), testName);

// A record count below the records the table holds loses none of them: the
// window shows every record and its export writes them all, as the command
// writes the table whole.
TEST(RecordCountTest, ACountBelowTheRecordsLosesNone) {
    TempDir dir;
    DamageBase base = writeDamageBase(dir.file("low.mdb"), 2000);
    const ExportRun whole = runExport({dir.file("low.mdb"), "items"}, dir);
    ASSERT_EQ(whole.status, 0) << whole.err;
    setRecordCount(base.bytes, base.itemsPage, 1500u);
    writeFile(dir.file("low.mdb"), base.bytes);
    FormDriver app;
    app.open(dir.file("low.mdb"));
    app.select("items");
    EXPECT_TRUE(app.dialogs.errors.empty());
    const auto grid = app.grid();
    ASSERT_EQ(grid.size(), 2002u);
    EXPECT_EQ(grid[2000][0], "1999");
    app.dialogs.messageAnswers = {platform::mrYes};
    EXPECT_EQ(app.exportTo(dir.file("items.tsv")), whole.out);
}

// A value longer than the reader takes is refused before it is built: its
// record is left out and named with its field, the other records are
// written, and the table is damaged. Here a memo claiming 300 MB in a file
// that could hold it (made long by a hole at its end).
TEST(LargeValueLimitTest, AValueAboveTheLimitLeavesItsRecordOutAndIsNamed) {
    TempDir dir;
    const std::string path = dir.file("large.mdb");
    DamageBase base = writeDamageBase(path, 20, 10);
    const std::size_t reference = memoReference(base.bytes, base.itemsPage);
    ASSERT_NE(reference, std::string::npos);
    putU32(base.bytes, reference, 300u << 20);
    writeFile(path, base.bytes);
    std::filesystem::resize_file(path, std::uintmax_t{320} << 20);
    const ExportRun run = runExport({path, "items", dir.file("out.tsv")}, dir);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err,
              "テーブル 'items' のレコード 11 は、フィールド 'note' の値が 256 MB を超えるため書き出しませんでした\n"
              "テーブル 'items' は破損しています。20 件中 19 件のレコードを書き出しました\n");
    const std::vector<std::string> records = recordLines(readFile(dir.file("out.tsv")));
    ASSERT_EQ(records.size(), 19u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t id = i < 10 ? i : i + 1;
        EXPECT_EQ(records[i].substr(0, records[i].find('\t')), std::to_string(id));
    }
    EXPECT_LT(run.peakKb, 100 * 1024);
    // The window shows the other records and names the table damaged.
    FormDriver app;
    app.open(path);
    app.select("items");
    EXPECT_TRUE(app.dialogs.errors.empty());
    EXPECT_EQ(app.form.StatusBar1->panelText(0), "items  (破損しています: 20 件中 19 件を読み込みました)");
}

// A whole table is not reported: its records equal its count.
TEST(WholeTableTest, AWholeTableEndsWithStatusZeroAndNoMessage) {
    TempDir dir;
    writeDamageBase(dir.file("whole.mdb"), 2000, 5);
    const ExportRun run = runExport({dir.file("whole.mdb"), "items"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lines(run.out), 2001u);
}

}  // namespace
