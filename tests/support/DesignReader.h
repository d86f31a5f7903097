#pragma once
// A reader of a database that is not a file: the tables and the design a
// test builds by hand, given to the engine in place of the reader process
// while the object lives. Its tables have no records.

#include <string>
#include <vector>

#include "readerlink/Reader.h"

namespace testsupport {

struct DesignTable {
    std::u16string name;
    readerlink::TableInfo info;
    std::int32_t type = 1;  // the catalogue's raw type (1 a table, 6 a linked one)
};

class DesignReader {
public:
    DesignReader(std::vector<DesignTable> tables, readerlink::DatabaseDesign design);
    ~DesignReader();
    DesignReader(const DesignReader&) = delete;
    DesignReader& operator=(const DesignReader&) = delete;

    // How many times the engine asked for the design.
    static int designCalls();
};

// A property of a text kind, and one of a Yes/No.
readerlink::Property textProperty(std::u16string name, std::u16string text);
readerlink::Property boolProperty(std::u16string name, bool value);

}  // namespace testsupport
