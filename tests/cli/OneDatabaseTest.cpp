// tabulon-export reads every table of a run through one open database:
// each table by its place in the table list, so that a name the locale's
// code page cannot hold is still found and written whole; and one reader
// process for the whole run, however many tables it writes.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/CommandRun.h"
#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// Korean (no EUC-JP character), Greek with an accent (EUC-JP holds the
// letters but not the accented one) and Japanese; each table's records
// name the table they are in.
const std::vector<std::u16string> kNames = {u"한국", u"Ωμέγα", u"社員"};
constexpr int kRecords = 4;

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

std::string writeNamedTables(const std::string& path) {
    using namespace mkmdb;
    DatabaseWriter db(path);
    for (const std::u16string& name : kNames) {
        auto& table = db.addTable({name, {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 40)}});
        for (int i = 1; i <= kRecords; ++i) table.addRow({std::int64_t{i}, name + u" " + std::u16string(1, u'0' + i)});
    }
    return path;
}

// The records each table should have, as "id name" texts.
std::vector<std::string> recordsOf(const std::u16string& table) {
    std::vector<std::string> records;
    for (int i = 1; i <= kRecords; ++i) records.push_back(std::to_string(i) + " " + utf8(table) + " " + std::to_string(i));
    return records;
}

class OneDatabaseTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string db = writeNamedTables(dir.file("names.mdb"));
};

TEST_F(OneDatabaseTest, NamesTheCodePageCannotHoldAreListedAndWrittenWhole) {
    const std::optional<QString> python = pythonWith(QStringLiteral("openpyxl"));
    // The engine's order: by name regardless of case.
    const std::string listed = utf8(kNames[1]) + "\n" + utf8(kNames[2]) + "\n" + utf8(kNames[0]) + "\n";
    for (const char* locale : {"ja_JP.EUC-JP", "C", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(std::string("LANG=") + locale);
        if (!haveLocale(locale)) {
            ADD_FAILURE() << "the locale " << locale << " is not generated (scripts/setup.sh makes it)";
            continue;
        }
        const QProcessEnvironment env = localeEnvironment(locale);
        const std::string tag = std::string(locale).substr(0, 5) + std::to_string(std::strlen(locale));

        const Outcome list = runExportIn(env, {QStringLiteral("--encoding"), QStringLiteral("UTF-8"), q(db)});
        EXPECT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(list.out, listed);

        // --all: a file for each table, each with every record (whatever
        // name the file system's code page could give it).
        const std::string folder = dir.file("all-" + tag);
        const Outcome all = runExportIn(env, {QStringLiteral("--csv"), QStringLiteral("--encoding"),
                                              QStringLiteral("UTF-8"), QStringLiteral("--all"), q(folder), q(db)});
        EXPECT_EQ(all.status, 0) << all.err;
        // (Each file is read under a name of its own: the names are the
        // locale's bytes, which need not be UTF-8.)
        std::multiset<std::vector<std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string copy = dir.file("read.csv");
            std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
            std::vector<std::string> records;
            for (const auto& row : readBack({QStringLiteral("csv"), q(copy), QStringLiteral("utf-8"), QStringLiteral(",")}))
                records.push_back(row.at(0).value_or("") + " " + row.at(1).value_or(""));
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.front(), "id name");
            records.erase(records.begin());
            files.insert(records);
        }
        std::multiset<std::vector<std::string>> expected;
        for (const std::u16string& name : kNames) expected.insert(recordsOf(name));
        EXPECT_EQ(files, expected);

        // --sqlite: the tables under their own names, every record.
        const std::string sqlite = dir.file("names-" + tag + ".db");
        const Outcome toSqlite = runExportIn(env, {QStringLiteral("--sqlite"), q(sqlite), q(db)});
        EXPECT_EQ(toSqlite.status, 0) << toSqlite.err;
        std::map<std::string, std::vector<std::string>> tables;
        for (const QJsonValue& table : readBackJson({QStringLiteral("sqlite"), q(sqlite)}).toObject()["tables"].toArray()) {
            std::vector<std::string>& records = tables[table.toObject()["name"].toString().toStdString()];
            for (const QJsonValue& row : table.toObject()["rows"].toArray()) {
                EXPECT_EQ(row.toArray()[0].toArray()[0].toString(), QStringLiteral("integer"));
                records.push_back(row.toArray()[0].toArray()[1].toString().toStdString() + " " +
                                  row.toArray()[1].toArray()[1].toString().toStdString());
            }
        }
        std::map<std::string, std::vector<std::string>> expectedTables;
        for (const std::u16string& name : kNames) expectedTables[utf8(name)] = recordsOf(name);
        EXPECT_EQ(tables, expectedTables);

        // --xlsx: a sheet for each table under its own name, every record.
        if (!python) continue;
        const std::string workbook = dir.file("names-" + tag + ".xlsx");
        const Outcome toXlsx = runExportIn(env, {QStringLiteral("--xlsx"), q(workbook), q(db)});
        EXPECT_EQ(toXlsx.status, 0) << toXlsx.err;
        std::map<std::string, std::vector<std::string>> sheets;
        for (const QJsonValue& sheet :
             readBackJson({QStringLiteral("workbook"), q(workbook)}, *python).toObject()["sheets"].toArray()) {
            std::vector<std::string>& records = sheets[sheet.toObject()["name"].toString().toStdString()];
            const QJsonArray rows = sheet.toObject()["rows"].toArray();
            for (qsizetype r = 1; r < rows.size(); ++r) {
                const QJsonArray id = rows[r].toArray()[0].toArray();
                EXPECT_EQ(id[0].toString(), QStringLiteral("n"));
                records.push_back(std::to_string(static_cast<int>(id[1].toString().toDouble())) + " " +
                                  rows[r].toArray()[1].toArray()[1].toString().toStdString());
            }
        }
        EXPECT_EQ(sheets, expectedTables);
    }
}

// A table the run does not read after all (its file is there, without
// --force) though the reader was asked to open it ahead: the tables after
// it are written whole, each with its own records.
TEST_F(OneDatabaseTest, ATableLeftOutOfARunLeavesTheOthersWhole) {
    const QProcessEnvironment env = localeEnvironment("C.UTF-8");
    const std::string folder = dir.file("some");
    std::filesystem::create_directory(folder);
    const std::string taken = folder + "/" + utf8(kNames[2]) + ".csv";
    testsupport::writeFile(taken, "earlier\n");
    const Outcome all = runExportIn(env, {QStringLiteral("--csv"), QStringLiteral("--all"), q(folder), q(db)});
    EXPECT_EQ(all.status, 1) << all.err;
    EXPECT_EQ(testsupport::readFile(taken), "earlier\n");
    for (const std::u16string& name : {kNames[1], kNames[0]}) {
        SCOPED_TRACE(utf8(name));
        std::vector<std::string> records;
        for (const auto& row :
             readBack({QStringLiteral("csv"), q(folder + "/" + utf8(name) + ".csv"), QStringLiteral("utf-8"), QStringLiteral(",")}))
            records.push_back(row.at(0).value_or("") + " " + row.at(1).value_or(""));
        ASSERT_FALSE(records.empty());
        records.erase(records.begin());
        EXPECT_EQ(records, recordsOf(name));
    }
}

// The reader processes a run starts, counted by a reader that notes each
// start in a file and then becomes the real one: one for every run, of the
// whole database of 500 tables or of some of them.
TEST_F(OneDatabaseTest, OneReaderForAWholeRun) {
    const std::string many = dir.file("many.mdb");
    {
        mkmdb::DatabaseWriter writer(many);
        mkmdb::sample::writeSmallTables(writer, 500);
    }
    const std::string bin = dir.file("bin");
    std::filesystem::create_directory(bin);
    const std::filesystem::path program(TABULON_EXPORT_EXE);
    std::filesystem::copy_file(program, bin + "/tabulon-export");
    const std::filesystem::path regional = program.parent_path() / "tabulon-regional.so";
    if (std::filesystem::exists(regional)) std::filesystem::copy_file(regional, bin + "/tabulon-regional.so");
    const std::string starts = dir.file("starts");
    {
        std::ofstream script(bin + "/tabulon-reader");
        script << "#!/bin/sh\necho started >>'" << starts << "'\nexec '"
               << (program.parent_path() / "tabulon-reader").string() << "' \"$@\"\n";
    }
    std::filesystem::permissions(bin + "/tabulon-reader", std::filesystem::perms::owner_all);

    const std::optional<QString> python = pythonWith(QStringLiteral("openpyxl"));
    const struct {
        const char* name;
        QStringList args;
        bool needsOpenpyxl;
    } runs[] = {
        {"--sqlite", {QStringLiteral("--sqlite"), q(dir.file("many.db")), q(many)}, false},
        {"--sqlite of three", {QStringLiteral("--sqlite"), q(dir.file("three.db")), q(many), QStringLiteral("t0003"),
                               QStringLiteral("T0001"), QStringLiteral("t0500")},
         false},
        {"--xlsx", {QStringLiteral("--xlsx"), q(dir.file("many.xlsx")), q(many)}, true},
        {"--all", {QStringLiteral("--all"), q(dir.file("many-all")), q(many)}, false},
        {"--schema", {QStringLiteral("--schema"), q(many)}, false},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        if (run.needsOpenpyxl && !python) continue;
        std::filesystem::remove(starts);
        QProcess p;
        p.start(QString::fromStdString(bin + "/tabulon-export"), run.args);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(testsupport::readFile(starts), "started\n");
    }
    // What the runs wrote is all there.
    EXPECT_EQ(readBackJson({QStringLiteral("sqlite"), q(dir.file("many.db"))}).toObject()["tables"].toArray().size(), 500);
    const QJsonArray three = readBackJson({QStringLiteral("sqlite"), q(dir.file("three.db"))}).toObject()["tables"].toArray();
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[1].toObject()["name"].toString(), QStringLiteral("t0001"));
    for (const QJsonValue& table : three) EXPECT_EQ(table.toObject()["count"].toInt(), 3);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("many-all")), std::filesystem::directory_iterator()),
              500);
    if (python) {
        EXPECT_EQ(readBackJson({QStringLiteral("workbook"), q(dir.file("many.xlsx"))}, *python).toObject()["sheets"]
                      .toArray()
                      .size(),
                  500);
    }
}

}  // namespace
