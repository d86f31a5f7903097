// Exports to paths that a shell or a careless writer would get wrong:
// spaces, quotes, Japanese characters, a leading dash. Each file is written
// whole at exactly that path and nothing else appears. (Exports that fail,
// such as a full disk, a read-only file or a missing or locked folder, are
// covered by the export's own tests.)

#include <gtest/gtest.h>

#include <filesystem>

#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace mkmdb;

TEST(ExportPathsTest, OddNamesAreWrittenExactlyThere) {
    testsupport::TempDir dir, out;
    Table t{{u"t", {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 20)}}, {}};
    t.rows.push_back({std::int64_t{1}, std::u16string(u"一")});
    t.rows.push_back({std::int64_t{2}, std::u16string(u"two words")});
    mkmdb::write(dir.file("db.mdb"), Database{{t}, {}, {}});
    testsupport::FormDriver app;
    app.open(dir.file("db.mdb"));
    app.select("t");
    const std::string expected = "id\tname\r\n1\t一\r\n2\ttwo words\r\n";
    const std::vector<std::string> names = {
        "with space.tsv", "two  spaces .tsv", "quote's.tsv", "double \"quoted\".tsv", "日本語の名前.tsv",
        "-leading-dash.tsv", "--.tsv", "$HOME;`x`&.tsv", "tab\there.tsv"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::size_t messages = app.dialogs.messages.size();
        EXPECT_EQ(app.exportTo(out.file(name)), expected);
        ASSERT_EQ(app.dialogs.messages.size(), messages + 1);
        EXPECT_EQ(app.dialogs.messages.back().text, "\r\n保存終了");
    }
    EXPECT_TRUE(app.dialogs.errors.empty());
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
        ++count;
        EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()), names.end())
            << entry.path();
    }
    EXPECT_EQ(count, names.size());
}

}  // namespace
