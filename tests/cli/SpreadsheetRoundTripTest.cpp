// A round trip through a real spreadsheet program: LibreOffice converts a
// `--csv --portable --quote-text` export to xlsx (reading quoted fields as
// text, as its import dialog offers), openpyxl reads the workbook back, and
// every cell is the table's value: Japanese text, a memo with line breaks,
// codes with leading zeros, numbers, dates and truth values. (A spreadsheet
// keeps 15 significant digits of a number, so the numbers here have no
// more; that every digit of a double reads back is ExportPortableTest's.)
//
// It needs LibreOffice's Calc and Python's openpyxl, which the setup script
// does not install for everyone; to run it:
//   apt install libreoffice-calc-nogui python3-openpyxl
// Without them it is skipped, saying which is missing.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

TEST(SpreadsheetRoundTrip, EveryCellComesBackFromLibreOffice) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed (apt install libreoffice-calc-nogui)";
    const std::optional<QString> python = pythonWith(QStringLiteral("openpyxl"));
    if (!python) GTEST_SKIP() << "python3 has no openpyxl (apt install python3-openpyxl)";
    using namespace mkmdb;
    Table t{{u"顧客",
             {Column::text(u"郵便番号", 10), Column::text(u"名前", 50), Column::memo(u"備考"),
              Column::of(u"番号", Kind::LongInteger), Column::of(u"残高", Kind::Double),
              Column::of(u"登録日", Kind::DateTime), Column::of(u"有効", Kind::YesNo)}},
            {}};
    t.rows.push_back({u"00123", u"山田 太郎", u"一行目\n二行目\n三行目", std::int64_t{1}, 1234.5, Date{45351.0}, true});
    t.rows.push_back({u"0450", u"café, \"引用\"", u"line; one\nline two", std::int64_t{-20}, 0.1,
                      Date{45351.75}, false});
    t.rows.push_back({u"007", u"＝全角", u"x", std::int64_t{300}, -0.001, Date{-36522.0}, true});
    testsupport::TempDir dir;
    const std::string db = dir.file("customers.mdb");
    write(db, Database{{t}, {}, {}});
    const std::string csv = dir.file("customers.csv");
    const Outcome r = runExport({QStringLiteral("--csv"), QStringLiteral("--portable"), QStringLiteral("--quote-text"),
                                 q(db), QStringLiteral("顧客"), q(csv)});
    ASSERT_EQ(r.status, 0) << r.err;

    // Comma, double quote, UTF-8, from line 1, English numbers, quoted
    // fields as text, special numbers (dates) detected; a profile of its own.
    QProcess convert;
    convert.setWorkingDirectory(QString::fromStdString(dir.path()));
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + q(dir.file("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1,,1033,true,true"),
                           QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                           q(dir.path()), q(csv)});
    ASSERT_TRUE(convert.waitForFinished(180000));
    const std::string xlsx = dir.file("customers.xlsx");
    ASSERT_TRUE(std::filesystem::exists(xlsx)) << convert.readAllStandardError().toStdString();

    using Cells = std::vector<std::optional<std::string>>;
    const Rows expected = {
        Cells{"郵便番号", "名前", "備考", "番号", "残高", "登録日", "有効"},
        Cells{"00123", "山田 太郎", "一行目\n二行目\n三行目", "1", "1234.5", "datetime: 2024-02-29 00:00:00", "true"},
        Cells{"0450", "café, \"引用\"", "line; one\nline two", "-20", "0.1",
              "datetime: 2024-02-29 18:00:00", "false"},
        Cells{"007", "＝全角", "x", "300", "-0.001", "datetime: 1800-01-01 00:00:00", "true"},
    };
    EXPECT_EQ(readBack({QStringLiteral("xlsx"), q(xlsx)}, *python), expected);
}

}  // namespace
