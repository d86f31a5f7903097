// The export's chunks written on a thread of their own: in the order they
// were handed over, byte for byte; a write that fails is raised at the next
// hand-over and every call after it; a writer left without finishing leaves
// the destination as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "export/WriteBehind.h"
#include "platform/errors/Exception.h"
#include "support/TestSupport.h"

namespace {

void put(tsv::LineBuffer& chunk, const std::string& text) {
    std::memcpy(chunk.room(text.size()), text.data(), text.size());
    chunk.added(text.size());
}

TEST(WriteBehind, WritesTheChunksInTheOrderHandedOver) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.tsv");
    testsupport::writeFile(path, "earlier");
    std::string expected;
    {
        platform::OutputFile file = platform::OutputFile::create(path);
        tsv::WriteBehind writes(file, 64);
        tsv::LineBuffer chunk(64);
        for (int i = 0; i < 200; ++i) {
            // Chunks of every size from nothing to more than the room given.
            const std::string text(std::size_t(i * 37 % 300), char('a' + i % 26));
            put(chunk, text + std::to_string(i) + "\r\n");
            expected += text + std::to_string(i) + "\r\n";
            writes.hand(chunk);
            EXPECT_EQ(chunk.size(), 0u);
        }
        writes.finish();
        file.close();
    }
    EXPECT_EQ(testsupport::readFile(path), expected);
}

TEST(WriteBehind, AFailedWriteIsRaisedAtTheNextCallAndEveryCallAfter) {
    platform::OutputFile file = platform::OutputFile::create("/dev/full");
    tsv::WriteBehind writes(file, 16);
    tsv::LineBuffer chunk(16);
    put(chunk, "first");
    writes.hand(chunk);
    put(chunk, "second");
    for (int call = 0; call < 3; ++call) {
        try {
            if (call == 0) writes.hand(chunk);
            else writes.finish();
            FAIL() << "no error at call " << call;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), "ストリームへの書き込みエラー") << call;
        }
    }
}

TEST(WriteBehind, LeftWithoutFinishingTheDestinationStaysAsItWas) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.tsv");
    testsupport::writeFile(path, "earlier");
    {
        platform::OutputFile file = platform::OutputFile::create(path);
        tsv::WriteBehind writes(file, 16);
        tsv::LineBuffer chunk(16);
        for (int i = 0; i < 50; ++i) {
            put(chunk, std::string(1000, 'x'));
            writes.hand(chunk);
        }
    }
    EXPECT_EQ(testsupport::readFile(path), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
