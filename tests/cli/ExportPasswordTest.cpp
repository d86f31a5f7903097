// tabulon-export --password-stdin: a database with a password opens with
// the right one only, read from standard input; the password shows in no
// output and in no process's arguments or environment.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "cli/CommandRun.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

// POSIX leaves this declaration to the program. The spawn test passes it on, so the command runs
// with the test's own environment.
extern char** environ;

namespace {

using namespace clitest;

// The same password twice, UTF-16 for the writer and UTF-8 for standard input: change both
// together. The leak checks search for its ASCII part, "Himitsu", so a new password needs those
// searches changed as well.
const std::u16string kPassword = u"Himitsu-パス";
const std::string kPasswordText = "Himitsu-パス";  // as typed, in the UTF-8 locale

// Writes a table t with ids from 0 and texts ending in A to Z, over and over. The tests pass an
// empty password for a database that opens without one, and use the row count to set the size of
// the output.
std::string writeDatabase(const std::string& path, const std::u16string& password, int rows) {
    using namespace mkmdb;
    Options options;
    options.password = password;
    DatabaseWriter db(path, options);
    auto& t = db.addTable({u"t", {Column::of(u"id", Kind::LongInteger), Column::text(u"v", 60)}});
    for (int i = 0; i < rows; ++i)
        t.addRow({std::int64_t{i}, std::u16string(u"a value of some length for record ") + char16_t(u'A' + i % 26)});
    db.finish();
    return path;
}

// Includes the line end, since the tests compare it with the whole of standard error.
const std::string kBadPassword = "パスワードが不正です。\n";

class ExportPasswordTest : public ::testing::Test {
protected:
    // Searches for the ASCII part alone, which would be found even if the rest of the password
    // were printed in another ASCII-based encoding.
    void expectNoPassword(const Outcome& r) {
        EXPECT_EQ(r.out.find("Himitsu"), std::string::npos);
        EXPECT_EQ(r.err.find("Himitsu"), std::string::npos);
    }
    testsupport::TempDir dir;
    std::string locked = writeDatabase(dir.file("locked.mdb"), kPassword, 3);
};

TEST_F(ExportPasswordTest, OnlyTheRightPasswordOpensTheDatabase) {
    const std::string table = "id\tv\r\n0\ta value of some length for record A\r\n"
                              "1\ta value of some length for record B\r\n2\ta value of some length for record C\r\n";
    // One line end, LF or CR LF, is not part of the password, and neither is anything after the
    // first line. Everything else counts: case, a trailing space, a missing or extra character. No
    // input at all is refused in the same way as an empty line.
    struct Case {
        const char* name;
        std::string input;
        bool opens;
    } cases[] = {
        {"line", kPasswordText + "\n", true},
        {"no line end", kPasswordText, true},
        {"CR LF", kPasswordText + "\r\n", true},
        {"first line only", kPasswordText + "\nsomething else\n", true},
        {"other case", "himitsu-パス\n", false},
        {"trailing space", kPasswordText + " \n", false},
        {"shorter", "Himitsu\n", false},
        {"longer", kPasswordText + "x\n", false},
        {"empty line", "\n", false},
        {"no input", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each input is tried for both the table list and one table, so neither can skip the
        // password check.
        const Outcome list = runExport({QStringLiteral("--password-stdin"), q(locked)}, c.input);
        const Outcome show = runExport({QStringLiteral("--password-stdin"), q(locked), QStringLiteral("t")}, c.input);
        expectNoPassword(list);
        expectNoPassword(show);
        if (c.opens) {
            EXPECT_EQ(list.status, 0) << list.err;
            EXPECT_EQ(list.out, "t\n");
            EXPECT_EQ(show.status, 0) << show.err;
            EXPECT_EQ(show.out, table);
        } else {
            for (const Outcome& r : {list, show}) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, kBadPassword);
                EXPECT_EQ(r.out, "");
            }
        }
    }
}

TEST_F(ExportPasswordTest, WithoutTheOptionTheDatabaseIsRefusedAndOthersOpenWithIt) {
    // The password on standard input is not read without the option.
    const Outcome refused = runExport({q(locked), QStringLiteral("t")}, kPasswordText + "\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, kBadPassword);
    EXPECT_EQ(refused.out, "");

    // Without a password on the database, the line on standard input makes no difference.
    const std::string open = writeDatabase(dir.file("open.mdb"), u"", 1);
    const Outcome withOption = runExport({QStringLiteral("--password-stdin"), q(open)}, "anything\n");
    EXPECT_EQ(withOption.status, 0) << withOption.err;
    EXPECT_EQ(withOption.out, "t\n");

    // Every table of --all opens with it.
    const Outcome all = runExport({QStringLiteral("--password-stdin"), QStringLiteral("--all"), q(dir.file("all")), q(locked)},
                                  kPasswordText + "\n");
    EXPECT_EQ(all.status, 0) << all.err;
    expectNoPassword(all);
    // The first six bytes are the header line: i, d, tab, v, CR, LF.
    EXPECT_EQ(testsupport::readFile(dir.file("all/t.tsv")).substr(0, 6), "id\tv\r\n");
    const Outcome allWrong = runExport({QStringLiteral("--password-stdin"), QStringLiteral("--all"), q(dir.file("none")), q(locked)},
                                       "wrong\n");
    EXPECT_EQ(allWrong.status, 1);
    EXPECT_EQ(allWrong.err, kBadPassword);
    // A wrong password must leave no trace on disk, not even the output directory.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

// The bytes of /proc/PID/NAME ("" when it cannot be read).
std::string procFile(pid_t pid, const char* name) {
    return testsupport::readFile("/proc/" + std::to_string(pid) + "/" + name);
}

// The processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Processes are the entries of /proc whose names are all digits.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process can end between the listing and this read. Its stat text is then empty, no
        // parenthesis is found and it is skipped.
        const std::string stat = procFile(std::stoi(name), "stat");
        // Looks for the last parenthesis because the process name, which stands in parentheses,
        // may itself contain spaces and parentheses. In "42 (a) b) S 7" the search ends after
        // "b)", and the parent read is 7.
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) continue;
        // After the name: the state, then the parent's id.
        int ppid = 0;
        // The starred state is read but not counted, so a return value of 1 means that the
        // parent's id was found.
        if (std::sscanf(stat.c_str() + end + 1, " %*c %d", &ppid) == 1 && ppid == parent)
            children.push_back(std::stoi(name));
    }
    return children;
}

TEST_F(ExportPasswordTest, PasswordIsInNoProcessArgumentsOrEnvironment) {
    // A table of more than a megabyte: the command waits with its reader
    // process running while nobody reads its output.
    const std::string big = writeDatabase(dir.file("big.mdb"), kPassword, 40000);
    int in[2], out[2];
    // Close-on-exec keeps the original descriptors out of the command; the duplicates made below
    // lose the flag and stay open. Otherwise the command would hold a write end of its own input
    // and would not see that input end.
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // argv needs writable char pointers, so the arguments are std::string variables that outlive
    // the spawn call.
    std::string program = TABULON_EXPORT_EXE, option = "--password-stdin", table = "t";
    std::string database = big;
    char* argv[] = {program.data(), option.data(), database.data(), table.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The test gives up its copies of the command's ends. With out[1] still open here, the read
    // loop at the end would wait forever for the end of the output.
    close(in[0]);
    close(out[1]);
    const std::string line = kPasswordText + "\n";
    // The line is far smaller than a pipe's buffer, so one write takes it whole.
    ASSERT_EQ(write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    close(in[1]);

    // Wait for the reader process.
    pid_t reader = -1;
    // Up to 600 tries 50 ms apart, so about 30 seconds or more before giving up.
    for (int i = 0; i < 600 && reader < 0; ++i) {
        // The arguments in cmdline are separated by NUL bytes, so c_str() cuts the text after the
        // program's path, and filename() leaves its last part to compare.
        for (pid_t child : childrenOf(pid))
            if (std::filesystem::path(procFile(child, "cmdline").c_str()).filename() == "tabulon-reader") reader = child;
        if (reader < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Not fatal, so that the output is still drained and the command still waited for below.
    EXPECT_GT(reader, 0) << "no reader process seen";
    for (pid_t p : {pid, reader}) {
        if (p <= 0) continue;
        SCOPED_TRACE(p == pid ? "tabulon-export" : "tabulon-reader");
        const std::string cmdline = procFile(p, "cmdline"), environment = procFile(p, "environ");
        // These two checks give the searches meaning: a file that could not be read is an empty
        // text, in which no password would be found either.
        EXPECT_FALSE(cmdline.empty());
        EXPECT_FALSE(environment.empty());
        EXPECT_EQ(cmdline.find("Himitsu"), std::string::npos);
        EXPECT_EQ(environment.find("Himitsu"), std::string::npos);
    }

    std::string text;
    char buffer[65536];
    // Reads to the end before waitpid. The output is larger than a pipe holds, so waiting first
    // would leave the command blocked on its write and the test blocked on the command.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The header and 40000 rows, which shows that the command finished its work after being held
    // up.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40001);
    EXPECT_EQ(text.find("Himitsu"), std::string::npos);
}

}  // namespace
