#include "support/DesignReader.h"

#include <memory>

#include "readerclient/ReaderChoice.h"

namespace testsupport {

namespace {

using namespace readerlink;

struct Held {
    std::vector<DesignTable> tables;
    DatabaseDesign design;
    std::vector<CatalogEntry> catalog;
    int designCalls = 0;
};

Held* g_held = nullptr;

class NoRecords : public Cursor {
public:
    bool next(Record&) override { return false; }
    bool damaged() const override { return false; }
};

class HandBuiltReader : public Reader {
public:
    const std::vector<CatalogEntry>& catalog() const override { return g_held->catalog; }
    TextFormat textFormat() const override { return {}; }
    TableInfo table(const CatalogEntry& entry) override { return g_held->tables.at(entry.definitionPage).info; }
    std::unique_ptr<Cursor> records(const CatalogEntry&) override { return std::make_unique<NoRecords>(); }
    std::vector<std::uint8_t> longValue(std::span<const std::uint8_t>) override { return {}; }
    DatabaseDesign design() override {
        ++g_held->designCalls;
        return g_held->design;
    }
};

std::unique_ptr<Reader> openHandBuilt(const std::string&, std::u16string_view) {
    return std::make_unique<HandBuiltReader>();
}

}  // namespace

DesignReader::DesignReader(std::vector<DesignTable> tables, DatabaseDesign design) {
    g_held = new Held{std::move(tables), std::move(design), {}, 0};
    for (std::uint32_t i = 0; i < g_held->tables.size(); ++i) {
        CatalogEntry entry;
        entry.name = g_held->tables[i].name;
        entry.type = g_held->tables[i].type;
        entry.definitionPage = i;  // the table's place, by which the reader finds it
        g_held->catalog.push_back(entry);
    }
    readerclient::setReaderOpener(openHandBuilt);
}

DesignReader::~DesignReader() {
    readerclient::setReaderOpener(nullptr);
    delete g_held;
    g_held = nullptr;
}

int DesignReader::designCalls() { return g_held->designCalls; }

Property textProperty(std::u16string name, std::u16string text) {
    Property property;
    property.name = std::move(name);
    property.kind = columnkind::ColumnKind::Text;
    property.text = std::move(text);
    return property;
}

Property boolProperty(std::u16string name, bool value) {
    Property property;
    property.name = std::move(name);
    property.kind = columnkind::ColumnKind::Boolean;
    property.bytes = {static_cast<std::uint8_t>(value ? 1 : 0)};
    return property;
}

}  // namespace testsupport
