#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "EngineTestSupport.h"
#include "jet/Engine.h"
#include "readerclient/ReaderProcess.h"
#include "platform/automation/OleAuto.h"

namespace {

class EngineCreation : public jettest::EngineTest {
protected:
    void TearDown() override {
        readerclient::setReaderProgram(saved_);
        jettest::EngineTest::TearDown();
    }
    std::string saved_ = readerclient::readerProgram();
};

// Without a reader program that can run, the engine is not created: the
// message says so, with the ProgID, instead of blaming the database file.
TEST_F(EngineCreation, WithoutItsReaderProgramTheEngineIsNotCreated) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tabulon-engine-creation";
    std::filesystem::create_directories(folder);
    const std::filesystem::path notRunnable = folder / "tabulon-reader";
    std::FILE* f = std::fopen(notRunnable.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::filesystem::permissions(notRunnable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    struct Case {
        std::string program;
        std::string message;
    } cases[] = {
        {(folder / "missing" / "tabulon-reader").string(),
         "指定されたファイルが見つかりません。, ProgID: \"DAO.DBEngine.36\""},
        {notRunnable.string(), "サーバーの実行に失敗しました, ProgID: \"DAO.DBEngine.36\""},
    };
    for (const Case& c : cases) {
        readerclient::setReaderProgram(c.program);
        // root may run any file with an execute bit only; this one has none.
        EXPECT_EQ(jettest::messageOf([] { platform::createOleObject(jet::kEngineProgId); }), c.message) << c.program;
    }
    readerclient::setReaderProgram(saved_);
    EXPECT_EQ(jettest::messageOf([] { platform::createOleObject(jet::kEngineProgId); }), "(no error)");
    std::filesystem::remove_all(folder);
}

}  // namespace
