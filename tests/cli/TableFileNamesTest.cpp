// The file names of --all: every table name becomes a file name, and names
// that a folder ignoring case would take for one stay apart.

#include <gtest/gtest.h>

#include "cli/TableFileNames.h"

namespace {

TEST(TableFileNames, NamesAreMadeSafeAndDistinct) {
    struct Case {
        const char* what;
        std::vector<std::string> tables;
        std::vector<std::string> files;
    } cases[] = {
        {"unchanged", {"顧客", "a b", ".hidden", "-dash"}, {"顧客.tsv", "a b.tsv", ".hidden.tsv", "-dash.tsv"}},
        {"slash, NUL and percent",
         {"a/b", std::string("x\0y", 3), "50%", "a%2Fb", "/"},
         {"a%2Fb.tsv", "x%00y.tsv", "50%25.tsv", "a%252Fb.tsv", "%2F.tsv"}},
        {"case", {"Name", "NAME", "name"}, {"Name.tsv", "NAME~2.tsv", "name~3.tsv"}},
        {"a number a table has", {"t", "T", "t~2"}, {"t.tsv", "T~3.tsv", "t~2.tsv"}},
        {"a number taken in another case", {"t", "T", "T~2"}, {"t.tsv", "T~3.tsv", "T~2.tsv"}},
        {"beyond ASCII", {"Äpfel", "äpfel", "ΣΟΦΙΑ", "σοφια"}, {"Äpfel.tsv", "äpfel~2.tsv", "ΣΟΦΙΑ.tsv", "σοφια~2.tsv"}},
        {"full-width letters", {"ＡＢ", "ａｂ"}, {"ＡＢ.tsv", "ａｂ~2.tsv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::tableFileNames(c.tables, ".tsv"), c.files);
    }
    EXPECT_EQ(cli::tableFileNames({"a/b", "A/B"}, ".csv"), (std::vector<std::string>{"a%2Fb.csv", "A%2FB~2.csv"}));
    EXPECT_TRUE(cli::tableFileNames({}, ".tsv").empty());
}

}  // namespace
