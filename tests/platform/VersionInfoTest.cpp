#include <gtest/gtest.h>

#include <QCoreApplication>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/files/ProgramFile.h"
#include "platform/version/VersionBlock.h"
#include "platform/version/VersionInfo.h"
#include "support/ObjCopy.h"
#include "support/TestSupport.h"

namespace {

using namespace platform;
using version::VersionInfo;

VersionInfo programLikeInfo() {
    VersionInfo info;
    info.fixed.fileVersionMS = 0x00010002;
    info.fixed.fileVersionLS = 0x00030004;
    info.fixed.productVersionMS = 0x00010000;
    info.fixed.productVersionLS = 0;
    info.fixed.fileFlagsMask = 0x3F;
    info.fixed.fileOS = 4;
    info.fixed.fileType = 1;
    info.stringTable = u"041103A4";
    info.strings = {{u"CompanyName", u""},      {u"FileDescription", u""}, {u"FileVersion", u"1.0.0.0"},
                    {u"InternalName", u""},     {u"LegalCopyright", u""},  {u"LegalTrademarks", u""},
                    {u"OriginalFilename", u""}, {u"ProductName", u""},     {u"ProductVersion", u"1.0.0.0"},
                    {u"Comments", u""}};
    info.translations = {{0x0411, 0x03A4}};
    return info;
}

std::uint16_t at16(const std::string& bytes, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

std::u16string keyAt(const std::string& bytes, std::size_t at) {
    std::u16string key;
    for (char16_t c; (c = at16(bytes, at)) != 0; at += 2) key += c;
    return key;
}

// An ELF file whose section `section` holds `contents`.
std::string elfFile(const testsupport::TempDir& dir, const std::string& name, const std::string& contents,
                    const std::string& format = "elf64-little", const std::string& section = TABULON_VERSION_SECTION) {
    const std::string data = dir.file(name + ".bin");
    testsupport::writeFile(data, contents);
    const std::string elf = dir.file(name + ".o");
    const std::string error =
        testsupport::objcopy({"-I", "binary", "-O", format, "--rename-section", ".data=" + section}, data, elf);
    EXPECT_EQ(error, "");
    return elf;
}

// The file's version information, read as the About box reads it.
std::vector<char> readVersionInfo(const std::string& file) {
    std::uint32_t handle = 7;
    const std::uint32_t size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<char> buffer(size);
    EXPECT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, buffer.data()));
    return buffer;
}

std::string repeat(const std::string& s, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += s;
    return result;
}

struct CodePageGuard {
    ~CodePageGuard() { setCodePageForTesting("UTF-8"); }
};

TEST(VersionInfoBlock, LayoutOfAProgramsBlock) {
    const std::string block = version::buildVersionBlock(programLikeInfo());
    // The root: its length is the block's, the fixed information follows its
    // key at the next multiple of 32 bits.
    EXPECT_EQ(at16(block, 0), block.size());
    EXPECT_EQ(at16(block, 2), 52);
    EXPECT_EQ(at16(block, 4), 0);
    EXPECT_EQ(keyAt(block, 6), u"VS_VERSION_INFO");
    const std::uint32_t fixed[] = {0xFEEF04BD, 0x00010000, 0x00010002, 0x00030004, 0x00010000, 0, 0x3F, 0, 4, 1};
    for (std::size_t i = 0; i < std::size(fixed); ++i) {
        std::uint32_t v;
        std::memcpy(&v, block.data() + 40 + 4 * i, 4);
        EXPECT_EQ(v, fixed[i]) << "field " << i;
    }
    // Children, each at a multiple of 32 bits.
    EXPECT_EQ(keyAt(block, 92 + 6), u"StringFileInfo");
    EXPECT_EQ(at16(block, 92 + 4), 1);
    EXPECT_EQ(keyAt(block, 128 + 6), u"041103A4");
    EXPECT_EQ(keyAt(block, 152 + 6), u"CompanyName");
    EXPECT_EQ(at16(block, 152), 34);  // key, padding and the empty text's zero
    EXPECT_EQ(at16(block, 152 + 2), 1);
    EXPECT_EQ(keyAt(block, 188 + 6), u"FileDescription");
    EXPECT_EQ(keyAt(block, 232 + 6), u"FileVersion");
    EXPECT_EQ(at16(block, 232), 48);
    EXPECT_EQ(at16(block, 232 + 2), 8);  // UTF-16 units with the zero
    EXPECT_EQ(keyAt(block, 264), u"1.0.0.0");
    // The translation closes the block: Japanese, code page 932.
    EXPECT_EQ(block.substr(block.size() - 4), std::string("\x11\x04\xA4\x03", 4));
    const std::size_t translation = block.size() - 36;
    EXPECT_EQ(keyAt(block, translation + 6), u"Translation");
    EXPECT_EQ(at16(block, translation + 2), 4);
    EXPECT_EQ(at16(block, translation + 4), 0);

    // Every node in order, as the reader walks them.
    std::vector<std::u16string> keys;
    auto walk = [&](auto&& self, const version::Node& node) -> void {
        EXPECT_EQ(node.offset % 4, 0u);
        keys.push_back(node.key);
        for (const version::Node& child : version::children(block, node)) self(self, child);
    };
    walk(walk, *version::root(block));
    const std::vector<std::u16string> expected = {
        u"VS_VERSION_INFO",  u"StringFileInfo", u"041103A4",       u"CompanyName", u"FileDescription",
        u"FileVersion",      u"InternalName",   u"LegalCopyright", u"LegalTrademarks", u"OriginalFilename",
        u"ProductName",      u"ProductVersion", u"Comments",       u"VarFileInfo",     u"Translation"};
    EXPECT_EQ(keys, expected);
}

TEST(VersionInfoQuery, AnswersFixedInformationTextsAndTranslation) {
    testsupport::TempDir dir;
    VersionInfo info = programLikeInfo();
    info.strings[0].second = u"表計算の会社";
    const std::string block = version::buildVersionBlock(info);
    for (const char* format : {"elf64-little", "elf32-little"}) {
        SCOPED_TRACE(format);
        const std::string file = elfFile(dir, format, block, format);
        EXPECT_GT(GetFileVersionInfoSizeA(file.c_str(), nullptr), block.size());
        std::vector<char> buffer = readVersionInfo(file);

        void* value = nullptr;
        unsigned length = 0;
        ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\", &value, &length));
        ASSERT_EQ(length, sizeof(version::FixedFileInfo));
        version::FixedFileInfo fixed;
        std::memcpy(&fixed, value, sizeof fixed);
        EXPECT_EQ(fixed.signature, 0xFEEF04BDu);
        EXPECT_EQ(fixed.fileVersionMS, 0x00010002u);
        EXPECT_EQ(fixed.fileVersionLS, 0x00030004u);
        EXPECT_EQ(fixed.fileFlagsMask, 0x3Fu);
        EXPECT_EQ(fixed.fileType, 1u);

        ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\VarFileInfo\\Translation", &value, &length));
        ASSERT_EQ(length, 4u);
        std::uint16_t pair[2];
        std::memcpy(pair, value, 4);
        EXPECT_EQ(pair[0], 0x0411);
        EXPECT_EQ(pair[1], 0x03A4);

        struct Case {
            const char* path;
            bool found;
            std::string text;
        } cases[] = {
            {"\\StringFileInfo\\041103A4\\FileVersion", true, "1.0.0.0"},
            {"\\stringfileinfo\\041103a4\\FILEVERSION", true, "1.0.0.0"},
            {"\\StringFileInfo\\041103A4\\ProductVersion", true, "1.0.0.0"},
            {"\\StringFileInfo\\041103A4\\Comments", true, ""},
            {"\\StringFileInfo\\041103A4\\CompanyName", true, "表計算の会社"},
            {"\\StringFileInfo\\040904B0\\FileVersion", false, ""},
            {"\\StringFileInfo\\041103A4\\PrivateBuild", false, ""},
            {"\\StringFileInfo\\041103A4\\FileVersion\\1", false, ""},
            {"\\VarFileInfo\\FileVersion", false, ""},
        };
        for (const Case& c : cases) {
            value = nullptr;
            length = 99;
            ASSERT_EQ(VerQueryValueA(buffer.data(), c.path, &value, &length), c.found) << c.path;
            if (!c.found) continue;
            EXPECT_EQ(static_cast<const char*>(value), c.text) << c.path;
            EXPECT_EQ(length, c.text.size() + 1) << c.path;
        }
    }
}

TEST(VersionInfoQuery, TextsComeInTheCodePageWithoutTouchingTheirNeighbours) {
    CodePageGuard guard;
    testsupport::TempDir dir;
    VersionInfo info = programLikeInfo();
    // Texts that grow in the code page, three bytes a character in UTF-8, by
    // more than the room between two values in the block.
    info.strings[0].second = std::u16string(100, u'表');
    info.strings[1].second = u"日本";
    const std::string file = elfFile(dir, "texts", version::buildVersionBlock(info));
    struct Case {
        const char* codePage;
        std::string company, description;
    } cases[] = {
        {"UTF-8", repeat("表", 100), "日本"},
        {"EUC-JP", repeat("\xC9\xBD", 100), "\xC6\xFC\xCB\xDC"},
    };
    for (const Case& c : cases) {
        setCodePageForTesting(c.codePage);
        std::vector<char> buffer = readVersionInfo(file);
        void* value = nullptr;
        unsigned length = 0;
        ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\StringFileInfo\\041103A4\\CompanyName", &value, &length));
        EXPECT_EQ(static_cast<const char*>(value), c.company) << c.codePage;
        EXPECT_EQ(length, c.company.size() + 1);
        ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\StringFileInfo\\041103A4\\FileDescription", &value, &length));
        EXPECT_EQ(static_cast<const char*>(value), c.description) << c.codePage;
        ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\StringFileInfo\\041103A4\\FileVersion", &value, &length));
        EXPECT_STREQ(static_cast<const char*>(value), "1.0.0.0") << c.codePage;
    }
}

TEST(VersionInfoFile, FilesWithoutAUsableBlockHaveNone) {
    if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "the cases are for a little-endian machine";
    testsupport::TempDir dir;
    const std::string block = version::buildVersionBlock(programLikeInfo());
    std::string otherRoot = block;
    otherRoot[6] = 'X';  // "XS_VERSION_INFO"
    testsupport::writeFile(dir.file("text.txt"), "not a program");
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"no such file", dir.file("missing")},
        {"not an ELF file", dir.file("text.txt")},
        {"a folder", dir.path()},
        {"no version section", elfFile(dir, "other", block, "elf64-little", ".tabulon_versions")},
        {"another byte order", elfFile(dir, "big", block, "elf64-big")},
        {"a block cut short", elfFile(dir, "short", block.substr(0, block.size() - 1))},
        {"another root", elfFile(dir, "root", otherRoot)},
        {"a section too short for a block", elfFile(dir, "tiny", std::string("\x06\x00", 2))},
    };
    for (const Case& c : cases) {
        std::uint32_t handle = 7;
        EXPECT_EQ(GetFileVersionInfoSizeA(c.file.c_str(), &handle), 0u) << c.what;
        EXPECT_EQ(handle, 0u) << c.what;
        std::vector<char> buffer(4096);
        EXPECT_FALSE(GetFileVersionInfoA(c.file.c_str(), 0, 4096, buffer.data())) << c.what;
    }
    // A block with more bytes after it in its section is read to its length.
    const std::string longer = elfFile(dir, "longer", block + std::string(64, '\xFF'));
    EXPECT_EQ(GetFileVersionInfoSizeA(longer.c_str(), nullptr),
              GetFileVersionInfoSizeA(elfFile(dir, "exact", block).c_str(), nullptr));
}

TEST(VersionInfoFile, ReadingNeedsTheWholeSize) {
    testsupport::TempDir dir;
    const std::string file = elfFile(dir, "v", version::buildVersionBlock(programLikeInfo()));
    const std::uint32_t size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> buffer(size);
    EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, size - 1, buffer.data()));
    EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, 0, nullptr));
    EXPECT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, buffer.data()));
}

TEST(VersionInfoProgramFile, IsTheRunningProgramUnlessATestNamesAnother) {
    EXPECT_EQ(programFileName(), QCoreApplication::applicationFilePath().toStdString());
    setProgramFileNameForTesting("/somewhere/else");
    EXPECT_EQ(programFileName(), "/somewhere/else");
    setProgramFileNameForTesting("");
    EXPECT_EQ(programFileName(), QCoreApplication::applicationFilePath().toStdString());
}

}  // namespace
