#include "db/TableReading.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "db/EngineDatabase.h"
#include "db/EngineValue.h"
#include "db/SinkThread.h"
#include "db/ValueText.h"
#include "jet/Engine.h"
#include "platform/automation/OleAuto.h"
#include "platform/text/RegionalSettings.h"

namespace db {

using namespace platform;

namespace {
using jet::kEngineProgId;
}  // namespace

void forEachTableDef(const Variant& database, const std::function<void(std::int32_t, std::uint32_t, const Variant&)>& visit) {
    const std::int64_t count = engineInteger(oleGet(oleGet(database, "TableDefs"), "Count"));
    // The index argument and the results are kept from table to table.
    std::vector<Variant> index(1);
    const std::vector<Variant> none;
    Variant tableDef;
    Variant value;
    for (std::int64_t i = 0; i < count; ++i) {
        index[0].vt = VT_I4;
        index[0].i4 = static_cast<std::int32_t>(i);
        oleGetInto(database, "TableDefs", index, tableDef);
        oleGetInto(tableDef, "Attributes", none, value);
        visit(static_cast<std::int32_t>(i), static_cast<std::uint32_t>(engineInteger(value)), tableDef);
    }
}

void forEachUserTable(const std::string& path, void (*add)(void*, std::string&&), void* context,
                      const std::string& connect, TextForm form) {
    const Variant engine = createOleObject(kEngineProgId);
    const Variant database = openDatabase(engine, path, connect);
    const std::vector<Variant> none;
    Variant name;
    forEachTableDef(database, [&](std::int32_t, std::uint32_t attributes, const Variant& tableDef) {
        if (isSystemObject(attributes)) return;
        oleGetInto(tableDef, "Name", none, name);
        add(context, valueToText(name, form));
    });
    oleProc(database, "Close");
}

void readTable(const Variant& tableDef, const std::function<Variant()>& openRecordset, TableSink& sink,
               RecordCalls calls) {
    const SinkNeeds needs = sink.needs();
    // The user's regional settings, read once for all the values of the table.
    const RegionalSettingsHold locale;
    const int fieldCount = static_cast<int>(engineInteger(oleGet(oleGet(tableDef, "Fields"), "Count")));
    sink.setColumnCount(fieldCount);

    // The field names, read once: each record's fields are found by them.
    std::vector<Variant> names;
    for (int c = 0; c < fieldCount; ++c) {
        const Variant column = oleGet(tableDef, "Fields", OleArgs().int32(c));
        names.push_back(oleGet(column, "Name"));
        sink.setHeader(c, valueToText(names.back(), needs.textForm));
        if (needs.fieldTypes) sink.setFieldType(c, fieldTypeOf(engineInteger(oleGet(column, "Type"))));
    }

    const Variant recordset = openRecordset();
    const long long recordCount = engineInteger(oleGet(recordset, "RecordCount"));
    sink.setRecordCount(std::max(recordCount, 0LL));

    // Each field's name goes by reference, as strings do (the argument is
    // pointed at the next name in place). Each column keeps the field it got
    // last, so that getting the same field again for the next record counts
    // no new reference; the value and the text are kept from cell to cell,
    // so that a value or text as long as one before needs no new storage, and
    // a sink that swaps the text with its own gives its buffer back.
    std::vector<Variant> byName(1);
    const std::vector<Variant> none;
    std::vector<Variant> fields(static_cast<std::size_t>(std::max(fieldCount, 0)));
    Variant value;
    std::string text;
    long long read = 0;
    std::optional<SinkThread> thread;
    if (calls == RecordCalls::OnOwnThread && SinkThread::pays(recordCount, fieldCount))
        thread.emplace(sink, fieldCount, needs);
    for (int row = 1; !engineBoolean(oleGet(recordset, "EOF")); ++row, ++read) {
        for (int c = 0; c < fieldCount; ++c) {
            Variant& name = names[static_cast<std::size_t>(c)];
            byName[0].vt = VT_BYREF | (name.vt == VT_BSTR ? VT_BSTR : VT_VARIANT);
            byName[0].ref = &name;
            Variant& field = fields[static_cast<std::size_t>(c)];
            oleGetInto(recordset, "Fields", byName, field);
            oleGetInto(field, "Value", none, value);
            if (thread) {
                thread->put(value);
            } else if (needs.values) {
                sink.setValue(c, row, value);
            } else {
                fieldValueToCellText(value, text, needs.textForm);
                sink.setCell(c, row, std::move(text));
            }
        }
        if (thread) {
            thread->recordDone(row);
        } else {
            sink.recordDone(row);
        }
        oleProc(recordset, "MoveNext");
    }
    if (thread) {
        thread->finish();
        thread.reset();
    }
    // In whole files the records read are those the table's definition
    // stores: fewer means records that could not be read, more a count that
    // does not hold. The count the definition stores is reported, as the
    // file gives it (the record count above is bounded by its row slots).
    const long long stored = engineInteger(oleGet(recordset, "StoredCount"));
    if (read != stored || engineBoolean(oleGet(recordset, "Damaged"))) {
        // The records left out for a value too large to read, by place.
        const Variant large = oleGet(recordset, "LargeValues");
        const std::vector<Variant>& items = large.array ? large.array->items : std::vector<Variant>();
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            const auto field = static_cast<std::size_t>(engineInteger(items[i + 1]));
            if (field >= names.size()) continue;
            sink.valueTooLarge(engineInteger(items[i]), static_cast<int>(field), valueToText(names[field]));
        }
        sink.tableDamaged(read, stored);
    }
    sink.finish();
    oleProc(recordset, "Close");
}

void loadTable(const std::string& path, const std::string& tableName, TableSink& sink, const std::string& connect,
               RecordCalls calls) {
    const Variant engine = createOleObject(kEngineProgId);
    const Variant database = openDatabase(engine, path, connect);
    const Variant tableDef = oleGet(database, "TableDefs", OleArgs().str(tableName));
    readTable(
        tableDef,
        [&] { return oleCall(database, "OpenRecordset", OleArgs().str(tableName).int32(kTableRecordset)); }, sink,
        calls);
    oleProc(database, "Close");
}

}  // namespace db
