// Every input of the regression corpus (fuzz/regressions/TARGET/: inputs
// the fuzz targets once crashed on, or else a few of their seeds), replayed
// through the same code as the fuzz target, built like the rest of the
// tests. Database inputs are read both in this process (the guards before
// libmdb must hold) and through the reader process, and by the reader's own
// decoding alone.

#include <gtest/gtest.h>

#include <filesystem>

#include "inputs/FuzzInputs.h"
#include "jet/Engine.h"
#include "readerclient/ReaderChoice.h"
#include "reader/MdbReader.h"
#include "platform/text/DecimalSeparator.h"
#include "platform/automation/Dispatch.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const char* target) {
    std::vector<fs::path> out;
    const fs::path dir = fs::path(TABULON_FUZZ_REGRESSIONS) / target;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    const std::string text = testsupport::readFile(path.string());
    return {text.begin(), text.end()};
}

class FuzzRegressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::readDecimalSeparator();
        platform::coInitialize();
        jet::registerEngine();
    }
    void TearDown() override {
        readerclient::setReaderOpener(nullptr);
        platform::coUninitialize();
    }
};

TEST_F(FuzzRegressionTest, DatabaseInputsReadInThisProcessAndInTheReaderProcess) {
    const auto inputs = inputsOf("database");
    ASSERT_FALSE(inputs.empty()) << "no database inputs in the regression corpus";
    for (readerclient::ReaderOpener opener : {readerclient::ReaderOpener(reader::openReader), readerclient::ReaderOpener(nullptr)}) {
        readerclient::setReaderOpener(opener);
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            fuzzing::readDatabaseBytes(bytesOf(input));
        }
    }
}

TEST_F(FuzzRegressionTest, DatabaseInputsReadByTheReadersOwnDecoding) {
    const auto inputs = inputsOf("database");
    ASSERT_FALSE(inputs.empty()) << "no database inputs in the regression corpus";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        fuzzing::readReaderBytes(bytesOf(input));
    }
}

TEST_F(FuzzRegressionTest, ValueTextInputs) {
    const auto inputs = inputsOf("value_text");
    ASSERT_FALSE(inputs.empty()) << "no value text inputs in the regression corpus";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        fuzzing::valueTextOfBytes(bytesOf(input));
    }
}

TEST_F(FuzzRegressionTest, ExportLineInputs) {
    const auto inputs = inputsOf("tsv_line");
    ASSERT_FALSE(inputs.empty()) << "no export line inputs in the regression corpus";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        fuzzing::tsvLinesOfBytes(bytesOf(input));
    }
}

TEST_F(FuzzRegressionTest, AccessSqlInputs) {
    const auto inputs = inputsOf("access_sql");
    ASSERT_FALSE(inputs.empty()) << "no Access SQL inputs in the regression corpus";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        fuzzing::accessSqlOfBytes(bytesOf(input));
    }
}

}  // namespace
