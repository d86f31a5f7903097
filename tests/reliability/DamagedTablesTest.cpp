// Tables whose pages are damaged: what could be read is shown and written,
// the damage is reported (the window's status bar, tabulon-export's
// standard error and exit status 3), and memory stays small however much
// the file claims.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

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

struct Damage {
    const char* name;
    int rows;
    int memoRow;
    std::function<void(std::string&, const DamageBase&)> patch;
    long declared;  // the record count the command reports
    long read;      // the records it can read (-1: some, fewer than declared)
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedTableTest : public ::testing::TestWithParam<Damage> {};

const Damage kDamages[] = {
    {"zeroed data page", 2000, -1,
     [](std::string& bytes, const DamageBase& base) {
         const auto pages = dataPagesOf(bytes, base.itemsPage);
         ASSERT_GE(pages.size(), 3u);
         std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(pages[1] * kPageSize), kPageSize, '\0');
     },
     2000, -1},
    {"page swapped with one of another table", 2000, -1,
     [](std::string& bytes, const DamageBase& base) {
         const auto mine = dataPagesOf(bytes, base.itemsPage), theirs = dataPagesOf(bytes, base.otherPage);
         ASSERT_GE(mine.size(), 3u);
         ASSERT_FALSE(theirs.empty());
         std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(mine[1] * kPageSize),
                          bytes.begin() + static_cast<std::ptrdiff_t>((mine[1] + 1) * kPageSize),
                          bytes.begin() + static_cast<std::ptrdiff_t>(theirs[0] * kPageSize));
     },
     2000, -1},
    {"long value chain in a loop", 300, 150,
     [](std::string& bytes, const DamageBase& base) { loopLongValueChain(bytes, base.itemsPage); }, 300, 299},
    {"long value chain in a loop claiming 1 GB", 300, 150,
     [](std::string& bytes, const DamageBase& base) { loopLongValueChain(bytes, base.itemsPage, 0x3FFFFFFF); }, 300,
     299},
    // A count the pages cannot hold is damage; the records in the table's
    // row slots are the count then.
    {"record count 0xFFFFFFFF", 300, -1,
     [](std::string& bytes, const DamageBase& base) {
         putU32(bytes, base.itemsPage * kPageSize + kRecordCountOffset, 0xFFFFFFFFu);
     },
     300, 300},
    {"record count above the records", 2000, -1,
     [](std::string& bytes, const DamageBase& base) {
         putU32(bytes, base.itemsPage * kPageSize + kRecordCountOffset, 2500u);
     },
     2500, 2000},
    {"record count 20,000,000", 300, -1,
     [](std::string& bytes, const DamageBase& base) {
         putU32(bytes, base.itemsPage * kPageSize + kRecordCountOffset, 20'000'000u);
     },
     300, 300},
};

std::string damagedDatabase(const TempDir& dir, const Damage& d) {
    const std::string path = dir.file("damaged.mdb");
    DamageBase base = writeDamageBase(path, d.rows, d.memoRow);
    d.patch(base.bytes, base);
    writeFile(path, base.bytes);
    return path;
}

TEST_P(DamagedTableTest, TheCommandWritesWhatItCanReadAndEndsWithStatusThree) {
    const Damage& d = GetParam();
    TempDir dir;
    const std::string db = damagedDatabase(dir, d);
    const ExportRun run = runExport({db, "items"}, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    const long read = static_cast<long>(lines(run.out)) - 1;
    if (d.read >= 0) {
        EXPECT_EQ(read, d.read);
    } else {
        EXPECT_GT(read, 0);
        EXPECT_LT(read, d.declared);
    }
    EXPECT_EQ(run.err, damageMessage("items", d.declared, read));
    EXPECT_EQ(run.out.substr(0, 16), "id\tname\tnote\r\n0\t");
    // A small file costs little, whatever it claims.
    EXPECT_LT(run.peakKb, 100 * 1024);
    // The other table is whole unless it lost a page to the swap.
    const ExportRun other = runExport({db, "other"}, dir);
    EXPECT_EQ(other.status, std::string(d.name).find("swapped") != std::string::npos ? 3 : 0) << other.err;
}

// The window shows the records it can read and nothing else: no row for a
// record that could not be read, the damage named in the status bar and in
// the grid's last row. Its export asks first and then writes byte for byte
// what tabulon-export writes of the table.
TEST_P(DamagedTableTest, TheWindowShowsWhatItCanReadAndSaysTheTableIsDamaged) {
    const Damage& d = GetParam();
    TempDir dir;
    const std::string db = damagedDatabase(dir, d);
    FormDriver app;
    app.open(db);
    app.select("items");
    EXPECT_TRUE(app.dialogs.errors.empty());
    const ExportRun run = runExport({db, "items"}, dir);
    const long read = static_cast<long>(lines(run.out)) - 1;
    const auto grid = app.grid();
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(read + 2));
    const std::string counts = std::to_string(d.declared) + " 件中 " + std::to_string(read) + " 件";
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
    if (std::string(d.name).find("swapped") != std::string::npos) {
        EXPECT_EQ(other.rfind("other  (破損しています: 400 件中 ", 0), 0u) << other;
    } else {
        EXPECT_EQ(other, "other");
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedTableTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A record count below the records the table holds loses none of them: the
// window shows every record and its export writes them all, as the command
// writes the table whole.
TEST(RecordCountTest, ACountBelowTheRecordsLosesNone) {
    TempDir dir;
    DamageBase base = writeDamageBase(dir.file("low.mdb"), 2000);
    const ExportRun whole = runExport({dir.file("low.mdb"), "items"}, dir);
    ASSERT_EQ(whole.status, 0) << whole.err;
    putU32(base.bytes, base.itemsPage * kPageSize + kRecordCountOffset, 1500u);
    writeFile(dir.file("low.mdb"), base.bytes);
    FormDriver app;
    app.open(dir.file("low.mdb"));
    app.select("items");
    EXPECT_TRUE(app.dialogs.errors.empty());
    const auto grid = app.grid();
    ASSERT_EQ(grid.size(), 2002u);
    EXPECT_EQ(grid[2000][0], "1999");
    // Yes, should the window ask before it writes a table whose count is off.
    app.dialogs.messageAnswers = {platform::mrYes};
    EXPECT_EQ(app.exportTo(dir.file("items.tsv")), whole.out);
}

// A value longer than the reader takes is refused before it is built, with
// its own message: here a memo claiming 300 MB in a file that could hold it
// (made long by a hole at its end).
TEST(LargeValueLimitTest, AValueAboveTheLimitIsRefusedWithItsMessage) {
    TempDir dir;
    const std::string path = dir.file("large.mdb");
    DamageBase base = writeDamageBase(path, 20, 10);
    const std::size_t reference = memoReference(base.bytes, base.itemsPage);
    ASSERT_NE(reference, std::string::npos);
    putU32(base.bytes, reference, 300u << 20);
    writeFile(path, base.bytes);
    std::filesystem::resize_file(path, std::uintmax_t{320} << 20);
    const ExportRun run = runExport({path, "items", dir.file("out.tsv")}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "フィールドの値が大きすぎます。256 MB を超える値は読み込みません。\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tsv")));
    EXPECT_LT(run.peakKb, 100 * 1024);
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
