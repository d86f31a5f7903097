// The examples of tabulon-export's manual page and of the README run as
// written, in order, in a folder that holds the databases they name
// (shop.mdb with a table 顧客, locked.mdb with a password in password.txt
// and $PASSWORD), from a UTF-8 terminal.

#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace mkmdb;

const std::u16string kPassword = u"secret-鍵";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The text a roff input line shows, for the escapes the examples use.
std::string roffText(std::string line) {
    const std::pair<std::string, std::string> escapes[] = {{"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\(aq", "'"},
                                                               {"\\&", ""}};
    for (const auto& [escape, plain] : escapes)
        for (std::size_t at = 0; (at = line.find(escape, at)) != std::string::npos; at += plain.size())
            line.replace(at, escape.size(), plain);
    return line;
}

// The commands of the page's EXAMPLES: the lines of its .nf/.fi blocks.
std::vector<std::string> pageExamples(const std::string& page) {
    std::vector<std::string> commands;
    bool inExamples = false, inBlock = false;
    for (const std::string& line : lines(page)) {
        if (line.starts_with(".SH ")) inExamples = line == ".SH EXAMPLES";
        if (!inExamples) continue;
        if (line == ".nf") inBlock = true;
        else if (line == ".fi") inBlock = false;
        else if (inBlock && !line.starts_with(".")) commands.push_back(roffText(line));
    }
    return commands;
}

// The commands of the README's section on tabulon-export: its indented code
// lines of tabulon-export and of sqlite3 (the migration's), without their
// comments.
std::vector<std::string> readmeExamples(const std::string& readme) {
    std::vector<std::string> commands;
    bool inSection = false;
    for (const std::string& line : lines(readme)) {
        if (line.starts_with("## ")) inSection = line == "## Using tabulon-export";
        if (!inSection || !(line.starts_with("    tabulon-export") || line.starts_with("    sqlite3 "))) continue;
        std::string command = line.substr(4);
        if (const std::size_t comment = command.find("  #"); comment != std::string::npos) command.resize(comment);
        while (command.ends_with(' ')) command.pop_back();
        commands.push_back(command);
    }
    return commands;
}

Table customers() {
    Table t{{u"顧客",
             {Column::of(u"番号", Kind::LongInteger), Column::text(u"名前", 40), Column::of(u"登録日", Kind::DateTime),
              Column::of(u"残高", Kind::Currency)}},
            {}};
    t.rows.push_back({std::int64_t{1}, u"山田 太郎", Date{45000.5}, Currency{123450000}});
    t.rows.push_back({std::int64_t{2}, u"Müller ①", Date{45001.0}, Currency{-5000}});
    return t;
}

class ManualExamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shop of the examples has a design: keys, an enforced
        // relationship and a saved query, which the migration's view is.
        Table orders{{u"注文",
                      {Column::of(u"id", Kind::LongInteger), Column::text(u"品名", 20),
                       Column::of(u"顧客番号", Kind::LongInteger)}},
                     {}};
        orders.description.indexes = {Index::primaryKey(u"PrimaryKey", {{u"id"}})};
        orders.rows.push_back({std::int64_t{10}, u"りんご", std::int64_t{1}});
        Table shopCustomers = customers();
        shopCustomers.description.indexes = {Index::primaryKey(u"PrimaryKey", {{u"番号"}})};
        Database shop{{shopCustomers, orders}, {}, {}};
        shop.relationships = {{u"顧客注文", u"注文", u"顧客", {{u"顧客番号", u"番号"}}, 0}};
        auto row = [](int attribute, std::optional<std::int64_t> flag, std::optional<std::u16string> expression = {},
                      std::optional<std::u16string> name1 = {}) {
            QueryRow r;
            r.attribute = attribute;
            r.flag = flag;
            r.expression = std::move(expression);
            r.name1 = std::move(name1);
            return r;
        };
        shop.queries = {{u"大口顧客",
                         queryflags::Select,
                         {row(0, 0), row(255, {}), row(1, 1), row(3, 0), row(5, {}, {}, u"顧客"),
                          row(6, 0, u"[顧客].[名前]"), row(8, {}, u"[顧客].[残高]>1000")}}};
        write(dir.file("shop.mdb"), shop);
        Options locked;
        locked.password = kPassword;
        write(dir.file("locked.mdb"), Database{{customers()}, {}, locked});
        testsupport::writeFile(dir.file("password.txt"), "secret-鍵\n");
    }

    // Runs each command with bash in the folder, tabulon-export found on the
    // PATH, in a UTF-8 locale; each must succeed.
    void runAll(const std::vector<std::string>& commands) {
        ASSERT_FALSE(commands.empty());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::string program = TABULON_EXPORT_EXE;
        environment.insert(QStringLiteral("PATH"),
                           QString::fromStdString(std::filesystem::path(program).parent_path().string()) + ":" +
                               environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
        environment.insert(QStringLiteral("PASSWORD"), QStringLiteral("secret-鍵"));
        for (const std::string& command : commands) {
            SCOPED_TRACE(command);
            QProcess bash;
            bash.setProcessEnvironment(environment);
            bash.setWorkingDirectory(QString::fromStdString(dir.path()));
            bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromStdString(command)});
            ASSERT_TRUE(bash.waitForFinished(60000));
            EXPECT_EQ(bash.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        }
    }

    testsupport::TempDir dir;
};

TEST_F(ManualExamplesTest, TheManualPagesExamplesRunAsWritten) {
    const std::vector<std::string> commands = pageExamples(readText(TABULON_SOURCE_DIR "/data/tabulon-export.1.in"));
    // The examples read as a person types them.
    ASSERT_GE(commands.size(), 8u);
    EXPECT_EQ(commands.front(), "tabulon-export shop.mdb");
    EXPECT_NE(std::find(commands.begin(), commands.end(),
                        "printf '%s\\n' \"$PASSWORD\" | tabulon-export --password-stdin --all locked locked.mdb"),
              commands.end());
    runAll(commands);
    // What they wrote: the same table in each form that was asked for.
    const std::string tsv = readText(dir.file("customers.tsv"));
    EXPECT_TRUE(tsv.starts_with("番号\t名前\t登録日\t残高\r\n1\t山田 太郎\t")) << tsv;
    for (const char* file : {"customers-euc.tsv", "customers-sjis.tsv", "customers.csv", "export/顧客.csv",
                             "export/注文.csv", "locked/顧客.tsv"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(std::filesystem::file_size(dir.file(file)), 20u);
    }
    EXPECT_EQ(readText(dir.file("locked/顧客.tsv")), tsv);
    // EUC-JP and CP932 write 山田 in two bytes a character, unlike UTF-8.
    EXPECT_NE(readText(dir.file("customers-euc.tsv")).find("\xBB\xB3\xC5\xC4"), std::string::npos);
    EXPECT_NE(readText(dir.file("customers-sjis.tsv")).find("\x8E\x52\x93\x63"), std::string::npos);
    EXPECT_TRUE(readText(dir.file("customers.csv")).starts_with("\xEF\xBB\xBF"));
    // The typed targets: a SQLite database, workbooks (zip files), JSON Lines.
    EXPECT_TRUE(readText(dir.file("shop.db")).starts_with(std::string("SQLite format 3\0", 16)));
    for (const char* book : {"shop.xlsx", "two.xlsx"}) EXPECT_TRUE(readText(dir.file(book)).starts_with("PK\x03\x04")) << book;
    EXPECT_TRUE(readText(dir.file("customers.jsonl")).starts_with("{\"番号\":1,\"名前\":\"山田 太郎\","));
    EXPECT_EQ(readText(dir.file("json/顧客.jsonl")), readText(dir.file("customers.jsonl")));
}

TEST_F(ManualExamplesTest, TheReadmesExamplesRunAsWritten) {
    const std::vector<std::string> commands = readmeExamples(readText(TABULON_SOURCE_DIR "/README.md"));
    ASSERT_GE(commands.size(), 5u);
    runAll(commands);
    EXPECT_TRUE(std::filesystem::exists(dir.file("export/顧客.csv")));
    for (const char* file : {"shop.db", "shop.xlsx", "customers.jsonl", "shop.sql", "shop-design.db"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(file))) << file;
    // The migration's view is the saved query's: the one customer whose
    // balance is above 1,000 (sqlite3 ran a SELECT from it above).
    QProcess sqlite;
    sqlite.setWorkingDirectory(QString::fromStdString(dir.path()));
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("shop-design.db"), QStringLiteral("SELECT * FROM \"大口顧客\"")});
    ASSERT_TRUE(sqlite.waitForFinished(60000));
    EXPECT_EQ(sqlite.readAllStandardOutput().toStdString(), "山田 太郎\n");
}

}  // namespace
