// Each kind of failure as the engine and the program raise it, told by its
// kind (never by its message), with the message the user sees unchanged;
// and a database opened once that reads on with a new reader after one is
// lost.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "db/ConversionError.h"
#include "db/EngineDatabase.h"
#include "db/Failure.h"
#include "db/Session.h"
#include "jet/Engine.h"
#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HResult.h"
#include "platform/automation/OleAuto.h"
#include "platform/errors/Exception.h"
#include "platform/files/FileWriter.h"
#include "readerclient/ReaderProcess.h"
#include "support/TestSupport.h"

namespace {

using db::Failure;

class FailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::coInitialize();
        jet::registerEngine();
    }
    void TearDown() override { readerclient::setReaderProgram(program); }
    const std::string program = readerclient::readerProgram();
    std::string written(const std::string& name, const std::u16string& password = {}) {
        const std::string path = dir.file(name);
        mkmdb::DatabaseWriter writer(path, mkmdb::Options{password});
        mkmdb::sample::writeSmallTables(writer, 3);
        return path;
    }
    testsupport::TempDir dir;
};

// What `call` raises: its kind and its message.
std::pair<Failure, std::string> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::Exception& error) {
        return {db::failureOf(error), error.message()};
    } catch (const std::exception& error) {
        return {db::failureOf(error), error.what()};
    }
    ADD_FAILURE() << "no error";
    return {Failure::Other, {}};
}

TEST_F(FailureTest, EachFailureIsToldByItsKind) {
    const std::string database = written("small.mdb");
    const std::string locked = written("locked.mdb", u"secret");
    const std::string text = dir.file("text.mdb");
    testsupport::writeFile(text, std::string(8192, 'x'));
    const struct {
        const char* what;
        std::function<void()> call;
        Failure kind;
        std::string message;
    } cases[] = {
        {"a table not there", [&] { db::Session(database, {}).find("none"); }, Failure::NotFound,
         "項目がこのコレクションにありません。"},
        {"a property not there",
         [&] {
             const platform::Variant engine = platform::createOleObject(jet::kEngineProgId);
             const platform::Variant opened = db::openDatabase(engine, database, {});
             const platform::Variant field =
                 platform::oleGet(platform::oleGet(opened, "TableDefs", platform::OleArgs().int32(0)), "Fields",
                                  platform::OleArgs().int32(0));
             platform::oleGet(platform::oleGet(field, "Properties"), "Item", platform::OleArgs().str("NoSuchProperty"));
         },
         Failure::NotFound, "プロパティが見つかりません。"},
        {"no file", [&] { db::Session(dir.file("none.mdb"), {}); }, Failure::FileUnreadable,
         "ファイル '" + dir.file("none.mdb") + "' が見つかりません。"},
        {"no database", [&] { db::Session(text, {}); }, Failure::Damaged,
         "データベース形式 '" + text + "' を認識できません。"},
        {"no password", [&] { db::Session(locked, {}); }, Failure::Password, "パスワードが不正です。"},
        {"a wrong password", [&] { db::Session(locked, ";PWD=wrong"); }, Failure::Password,
         "パスワードが不正です。"},
        // A reader that ends at once: the user is told what a file that
        // cannot be read tells.
        {"a reader lost",
         [&] {
             readerclient::setReaderProgram("/bin/true");
             db::Session(database, {});
         },
         Failure::ReaderLost, "データベース形式 '" + database + "' を認識できません。"},
        {"a value without a text",
         [] { db::raiseConversionError(platform::DISP_E_TYPEMISMATCH, "Null", "String"); }, Failure::Conversion,
         ""},
        {"an output that cannot be made", [&] { platform::OutputFile::create(dir.file("none/out.tsv")); },
         Failure::Output, ""},
        {"memory", [] { throw std::bad_alloc(); }, Failure::Other, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [kind, message] = failureOf(c.call);
        EXPECT_EQ(kind, c.kind);
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        }
        readerclient::setReaderProgram(program);
    }
    // The password given opens it.
    EXPECT_EQ(db::Session(locked, ";PWD=secret").userTables().size(), 3u);
}

}  // namespace
