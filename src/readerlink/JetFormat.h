#pragma once
// The numbers of the Jet database file that the project's own decoding
// uses, all in this one header; docs/file-format.md describes the file
// around them. The reader process (src/reader) reads pages with them; the
// program (src/jet) uses the catalogue's object types and the long-value
// reference. The column types are in the list of column kinds
// (columnkind/ColumnKind.h). What libmdb decodes for us (the layout of a
// table definition, the row count's place on a data page) is read through
// libmdb's own format tables, and only named in the document.

#include <cstddef>
#include <cstdint>

namespace readerlink {

namespace format {
// The code pages an Access 97 file may name for its text, whose converters
// the reader loads: the ANSI code pages of Windows (Thai, Japanese,
// Simplified Chinese, Korean, Traditional Chinese, then Central European to
// Vietnamese). A file that names another is read as 1252.
constexpr std::uint16_t kStoredCodePages[] = {874,  932,  936,  949,  950,  1250, 1251,
                                              1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr std::uint16_t kDefaultStoredCodePage = 1252;


// Page types: the first byte of every page but the header page.
constexpr std::uint8_t kPageData = 0x01;
constexpr std::uint8_t kPageTableDefinition = 0x02;
constexpr std::uint8_t kPageUsageMap = 0x05;
// The range of page types a file holds (data, definitions, index pages,
// usage map pages, ...).
constexpr std::uint8_t kFirstPageType = 0x01;
constexpr std::uint8_t kLastPageType = 0x08;

// The header page (page 0).
constexpr std::size_t kSignatureLength = 4 + 15 + 1;  // with the name's terminating zero
constexpr char kJetSignature[kSignatureLength + 1] = "\x00\x01\x00\x00Standard Jet DB";
constexpr char kAceSignature[kSignatureLength + 1] = "\x00\x01\x00\x00Standard ACE DB";
constexpr std::size_t kVersionOffset = 0x14;     // 0 Access 97 (Jet 3), 1 Access 2000 (Jet 4), ...
constexpr std::uint8_t kVersionJet3 = 0;
constexpr std::uint8_t kLastVersion = 6;
constexpr std::uint32_t kPageSizeJet3 = 2048;
constexpr std::uint32_t kPageSizeJet4 = 4096;
// The RC4-masked area of the header page and the key that masks it.
constexpr std::size_t kHeaderMaskOffset = 0x18;
constexpr std::size_t kHeaderMaskLengthJet3 = 126;
constexpr std::size_t kHeaderMaskLengthJet4 = 128;
constexpr std::uint8_t kHeaderMaskKey[] = {0xC7, 0xDA, 0x39, 0x6B};
// Within the masked area: the database password (bytes in Access 97, UTF-16
// masked again with the creation date later) and the creation date.
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kPasswordLengthJet3 = 20;
constexpr std::size_t kPasswordLengthJet4 = 40;
constexpr std::size_t kCreationDateOffset = 0x72;  // a double: days since 1899-12-30

// A table definition page: the table's type, a byte five bytes before the
// number of columns (Jet 4: offset 40, Jet 3: 20; where the column count
// lies is libmdb's format table's): a user table, or one of the database
// engine's own.
constexpr std::size_t kTableTypeBeforeColumnCount = 5;
constexpr std::uint8_t kTableTypeUser = 0x4E;    // 'N'
constexpr std::uint8_t kTableTypeSystem = 0x53;  // 'S'

// A table definition may go on over further pages: each page names the
// next (0 after the last) at kDefinitionNextPage, and the definition's bytes
// go on after that page's head.
constexpr std::size_t kDefinitionNextPage = 4;
constexpr std::size_t kDefinitionContinuedAt = 8;
// After the columns and their names, the definition lists its real indexes
// (the keys kept: a map of up to ten columns, each a 16-bit column number,
// 0xFFFF for none, and an order byte, 1 ascending; then the index's flags),
// its logical indexes (each the number of the real index it uses and its
// type), then the logical indexes' names (as the columns' names: a length of
// one byte in Access 97, of two bytes later). Jet 4 puts four more bytes
// before the column map and before the flags, and four before each logical
// index.
constexpr std::size_t kRealIndexEntryJet3 = 39;
constexpr std::size_t kRealIndexEntryJet4 = 52;
constexpr std::size_t kRealIndexColumnsJet3 = 0;
constexpr std::size_t kRealIndexColumnsJet4 = 4;
constexpr std::size_t kRealIndexFlagsJet3 = 38;
constexpr std::size_t kRealIndexFlagsJet4 = 46;
constexpr std::size_t kIndexColumnSlots = 10;
constexpr std::uint16_t kIndexNoColumn = 0xFFFF;
constexpr std::uint8_t kIndexAscending = 0x01;
constexpr std::uint8_t kIndexUnique = 0x01;
constexpr std::uint8_t kIndexIgnoreNulls = 0x02;
constexpr std::uint8_t kIndexRequired = 0x08;
constexpr std::size_t kLogicalIndexEntryJet3 = 20;
constexpr std::size_t kLogicalIndexEntryJet4 = 28;
constexpr std::size_t kLogicalIndexFieldsJet3 = 0;
constexpr std::size_t kLogicalIndexFieldsJet4 = 4;
// Within a logical index's fields: its number, its real index's number,
// ..., its type.
constexpr std::size_t kLogicalIndexRealIndex = 4;
constexpr std::size_t kLogicalIndexType = 19;
constexpr std::uint8_t kIndexTypePrimaryKey = 1;
constexpr std::uint8_t kIndexTypeRelationship = 2;

// A data page: the definition page of the table it belongs to, then the
// row count and the slot table (where depends on the format).
constexpr std::size_t kDataOwnerOffset = 4;
// A slot of the slot table: the row's offset on the page and two flags.
constexpr std::uint16_t kSlotOffsetMask = 0x1FFF;
constexpr std::uint16_t kSlotDeleted = 0x8000;   // deleted, or the moved bytes of an overflow row
constexpr std::uint16_t kSlotOverflow = 0x4000;  // the row holds a pointer to where the record went

// A pointer to a row (overflow rows, long values, usage maps): the page in
// the upper three bytes, the slot in the lowest.
constexpr unsigned kRowPointerPageShift = 8;
constexpr std::uint32_t kRowPointerSlotMask = 0xFF;

// A table's page usage map: a type byte, then either a start page and a
// bitmap (type 0) or a list of usage map pages (type 1), each page a
// bitmap after a header of its own, covering its own range of pages.
constexpr std::uint8_t kUsageMapInline = 0;
constexpr std::uint8_t kUsageMapPageList = 1;
constexpr std::size_t kUsageMapInlineBits = 5;      // after the type and the start page
constexpr std::size_t kUsageMapPageBits = 4;        // after the usage map page's header

// A long value (Memo, OLE) reference at the start of its field: a word of
// length and flags, a row pointer, and four bytes unused here.
constexpr std::size_t kLongValueHeader = 12;
constexpr std::size_t kLongValuePointerOffset = 4;
constexpr std::uint32_t kLongValueInline = 0x80000000u;  // the value follows in the field
constexpr std::uint32_t kLongValueOneRow = 0x40000000u;  // the value fills the row pointed to
constexpr std::uint32_t kLongValueLength = 0x3FFFFFFFu;  // neither: a chain of rows
// Each row of a chain: the pointer to the next row (0 after the last), then
// the row's part of the value.
constexpr std::size_t kLongValueChainData = 4;

// Text of a Jet 4 file is UTF-16LE; a value that starts with these two bytes
// is compressed: runs of one-byte characters and of UTF-16 code units, a zero
// byte switching between the two (one-byte runs first).
constexpr std::uint8_t kCompressedTextMark[] = {0xFF, 0xFE};

// A table's property list (the catalogue's LvProp): a signature, then
// chunks, each a 32-bit length (its head included) and a 16-bit kind. One
// kind holds the property names, each a 16-bit length and the name as
// text; the others hold the properties of one object: a 32-bit length, the
// object's name (a 16-bit length and text: a column's name, or empty for
// the table itself), then entries of a 16-bit length (its head included), a
// flag byte, the value's column type, the index of the property's name, a
// 16-bit value length and the value.
constexpr char kPropertiesSignatureJet4[] = {'M', 'R', '2', '\0'};
constexpr char kPropertiesSignatureJet3[] = {'K', 'K', 'D', '\0'};
constexpr std::size_t kPropertiesSignatureLength = 4;
constexpr std::size_t kPropertyChunkHead = 6;
constexpr std::uint16_t kPropertyChunkNames = 0x80;
constexpr std::uint16_t kPropertyChunkLastObject = 0x02;  // kinds 0 to 2: an object's properties
constexpr std::uint16_t kPropertyChunkTable = 0x00;       // the table's own
constexpr std::size_t kPropertyObjectHead = 4;
constexpr std::size_t kPropertyEntryHead = 8;

// The catalogue (MSysObjects): its definition is always on page 2; an
// object's Id holds its definition page in its lower three bytes.
constexpr std::uint32_t kCatalogDefinitionPage = 2;
constexpr std::uint32_t kCatalogIdPageMask = 0x00FFFFFFu;
// The flags of the catalogue's objects that mark the engine's own (bits 31
// and 1): a table without them is a user table.
constexpr std::uint32_t kCatalogSystemFlags = 0x80000002u;
// Object types of the catalogue.
constexpr std::int32_t kObjectTable = 1;
constexpr std::int32_t kObjectLinkedOdbcTable = 4;
constexpr std::int32_t kObjectQuery = 5;
constexpr std::int32_t kObjectLinkedTable = 6;

}  // namespace format

}  // namespace readerlink
