#include "jet/Recordset.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jet/AutomationObject.h"
#include "jet/CaseFold.h"
#include "jet/Collection.h"
#include "jet/ValueDecoder.h"

namespace jet {

namespace {

using platform::Variant;

// The state a record set shares with its fields: the current record's values.
class RecordsetState {
public:
    RecordsetState(std::shared_ptr<DatabaseState> db, const CatalogEntry& entry)
        : db_(std::move(db)), reader_(db_->reader), decoder_(*reader_) {
        try {
            // The cursor first: its opening asks for the table's definition
            // too, when that was not asked for before, all in one go.
            cursor_ = reader_->records(entry);
            info_ = db_->tableInfo(entry);
        } catch (const ReadError& error) {
            throw readFailure(error, db_->path);
        }
        values_.resize(info_->columns.size());
        for (std::size_t i = 0; i < info_->columns.size(); ++i)
            byFoldedName_.emplace(foldCase(info_->columns[i].name), i);
        advance();
    }

    void ensureOpen() const {
        db_->ensureOpen();
        if (!cursor_) throw engineFailure(EngineError::ObjectClosed);
    }

    void ensureCurrent() const {
        ensureOpen();
        if (eof_) throw engineFailure(EngineError::NoCurrentRecord);
    }

    bool eof() const { return eof_; }
    // Whether a part of the table could not be read so far: a record count
    // the pages cannot hold, pages or records passed over.
    bool damaged() const { return info_->damaged || cursorDamaged_ || recordsPassedOver_; }
    // The values passed over for being larger than the reader takes: the
    // record's place in the table (1 for its first, counting the records
    // passed over) and the column's.
    const std::vector<std::pair<std::int32_t, std::int32_t>>& largeValues() const { return largeValues_; }
    std::uint32_t recordCount() const { return info_->recordCount; }
    std::uint32_t storedCount() const { return info_->storedCount; }
    const std::vector<Column>& columns() const { return info_->columns; }
    const Variant& value(std::size_t column) const {
        assert(column < values_.size());
        return values_[column];
    }

    void moveNext() {
        ensureCurrent();
        advance();
    }

    // Lets go of the cursor (and the file, once nothing else holds it).
    void close() {
        cursor_.reset();
        eof_ = true;
    }

    // The column of that name (without regard to case). Callers mostly ask
    // for the columns in order, so the one after the last found is tried first.
    std::optional<std::size_t> find(std::u16string_view name) {
        const std::size_t count = info_->columns.size();
        if (count == 0) return std::nullopt;
        const std::size_t guess = (lastFound_ + 1) % count;
        const std::u16string& guessed = info_->columns[guess].name;
        const bool same = guessed.size() == name.size() &&
                          std::memcmp(guessed.data(), name.data(), name.size() * sizeof(char16_t)) == 0;
        if (same || equalsIgnoringCase(guessed, name)) return lastFound_ = guess;
        auto it = byFoldedName_.find(foldCase(name));
        if (it == byFoldedName_.end()) return std::nullopt;
        return lastFound_ = it->second;
    }

private:
    // The next record whose values can all be read: one with a value that
    // does not hold together (a long value running in a loop, say) or one
    // larger than the reader takes is passed over, and the table is then
    // damaged.
    void advance() {
        try {
            for (;;) {
                const bool more = cursor_->next(record_);
                cursorDamaged_ = cursorDamaged_ || cursor_->damaged();
                if (!more) {
                    eof_ = true;
                    return;
                }
                ++position_;
                // A cursor gives a field for each of the table's columns
                // (the reader process's records are checked for it).
                assert(record_.fields.size() == values_.size());
                std::size_t i = 0;
                try {
                    for (; i < values_.size(); ++i)
                        decoder_.decode(info_->columns[i], record_, record_.fields[i], values_[i]);
                } catch (const ReadError& error) {
                    if (error.failure() == ReadFailure::ValueTooLarge) {
                        largeValues_.emplace_back(position_, static_cast<std::int32_t>(i));
                    } else if (error.failure() != ReadFailure::Damaged) {
                        throw;
                    }
                    recordsPassedOver_ = true;
                    continue;
                }
                eof_ = false;
                return;
            }
        } catch (const ReadError& error) {
            eof_ = true;
            throw readFailure(error, db_->path);
        }
    }

    std::shared_ptr<DatabaseState> db_;
    std::shared_ptr<Reader> reader_;
    ValueDecoder decoder_;
    std::shared_ptr<const TableInfo> info_;  // the database's answer for the table
    std::unique_ptr<Cursor> cursor_;
    Record record_;
    std::vector<Variant> values_;
    std::unordered_map<std::u16string, std::size_t> byFoldedName_;
    std::size_t lastFound_ = static_cast<std::size_t>(-1);
    bool eof_ = true;
    bool cursorDamaged_ = false;
    bool recordsPassedOver_ = false;
    std::int32_t position_ = 0;  // of the record last read, in the table
    std::vector<std::pair<std::int32_t, std::int32_t>> largeValues_;
};

// A field of a record set: its Value is that of the current record.
class RecordField : public AutomationObject {
public:
    RecordField(std::shared_ptr<RecordsetState> state, std::size_t column)
        : AutomationObject(memberTable<kMembers>()), state_(std::move(state)), column_(column) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        args.expectCount(0, 0);
        if (id == kName) {
            state_->ensureOpen();
            return Variant::fromString(state_->columns()[column_].name);
        }
        state_->ensureCurrent();
        return state_->value(column_);
    }

    void callInto(platform::DISPID id, const Arguments& args, Variant& result) override {
        if (id != kValue) {
            result = call(id, args);
            return;
        }
        args.expectCount(0, 0);
        state_->ensureCurrent();
        result = state_->value(column_);
    }

private:
    enum : platform::DISPID { kName = 1, kValue = 2 };
    static constexpr Member kMembers[] = {{"Name", kName}, {"Value", kValue}};

    std::shared_ptr<RecordsetState> state_;
    std::size_t column_;
};

class Recordset : public AutomationObject {
public:
    explicit Recordset(std::shared_ptr<RecordsetState> state) : AutomationObject(memberTable<kMembers>()), state_(std::move(state)) {
        for (std::size_t i = 0; i < state_->columns().size(); ++i)
            fields_.push_back(Variant::fromDispatch(std::make_shared<RecordField>(state_, i)));
    }

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        switch (id) {
        case kRecordCount:
            args.expectCount(0, 0);
            state_->ensureOpen();
            return Variant::fromI4(static_cast<std::int32_t>(state_->recordCount()));
        case kEof:
            args.expectCount(0, 0);
            state_->ensureOpen();
            return Variant::fromBool(state_->eof());
        case kDamaged:
            args.expectCount(0, 0);
            state_->ensureOpen();
            return Variant::fromBool(state_->damaged());
        case kStoredCount:
            args.expectCount(0, 0);
            state_->ensureOpen();
            return Variant::fromI8(state_->storedCount());
        case kLargeValues:
            args.expectCount(0, 0);
            state_->ensureOpen();
            return largeValues();
        case kMoveNext:
            args.expectCount(0, 0);
            state_->moveNext();
            return {};
        case kClose:
            args.expectCount(0, 0);
            state_->ensureOpen();
            state_->close();
            return {};
        default:
            args.expectCount(0, 1);
            state_->ensureOpen();
            if (args.size() == 0) return fieldCollection();
            state_->ensureCurrent();
            return field(args[0]);
        }
    }

    // A field by name or position, and the end mark: called for every record.
    void callInto(platform::DISPID id, const Arguments& args, Variant& result) override {
        if (id == kFields && args.size() == 1) {
            state_->ensureCurrent();
            result = fields_[fieldPosition(args[0])];
            return;
        }
        if (id == kEof) {
            args.expectCount(0, 0);
            state_->ensureOpen();
            result = Variant::fromBool(state_->eof());
            return;
        }
        result = call(id, args);
    }

private:
    // Damaged, StoredCount and LargeValues are this engine's own: true once
    // the record set has passed over a part of the table that it could not
    // read; the record count as the table's definition stores it, which
    // RecordCount is bounded from (the table's row slots); the values passed
    // over so far for being larger than the reader takes, as an array of
    // 32-bit integers, two for each: the record's place in the table (1 for
    // its first) and the field's position.
    enum : platform::DISPID {
        kRecordCount = 1, kEof = 2, kFields = 3, kMoveNext = 4, kClose = 5, kDamaged = 6, kStoredCount = 7,
        kLargeValues = 8
    };
    static constexpr Member kMembers[] = {{"RecordCount", kRecordCount}, {"EOF", kEof},
                                          {"Fields", kFields},           {"MoveNext", kMoveNext},
                                          {"Close", kClose},             {"Damaged", kDamaged},
                                          {"StoredCount", kStoredCount}, {"LargeValues", kLargeValues}};

    Variant largeValues() const {
        Variant out;
        out.vt = platform::VT_ARRAY | platform::VT_I4;
        out.array = std::make_shared<platform::SafeArray>();
        for (const auto& [record, field] : state_->largeValues()) {
            out.array->items.push_back(Variant::fromI4(record));
            out.array->items.push_back(Variant::fromI4(field));
        }
        return out;
    }

    Variant field(const Variant& index) { return fields_[fieldPosition(index)]; }

    std::size_t fieldPosition(const Variant& index) {
        // A name, as every record's fields are asked for, goes straight to
        // the names.
        if (index.vt != platform::VT_BSTR)
            if (auto position = positionArgument(index, fields_.size())) return *position;
        if (auto column = state_->find(index.bstr)) return *column;
        throw engineFailure(EngineError::ItemNotFound);
    }

    Variant fieldCollection() {
        // The collection holds the fields themselves, not the record set.
        auto fields = std::make_shared<std::vector<Variant>>(fields_);
        auto state = state_;
        return Variant::fromDispatch(std::make_shared<Collection>(
            [state, fields] {
                state->ensureOpen();
                return fields->size();
            },
            [state, fields](const Variant& index) -> Variant {
                state->ensureOpen();
                if (auto position = positionArgument(index, fields->size())) return (*fields)[*position];
                if (auto column = state->find(index.bstr)) return (*fields)[*column];
                throw engineFailure(EngineError::ItemNotFound);
            }));
    }

    std::shared_ptr<RecordsetState> state_;
    std::vector<Variant> fields_;
};

}  // namespace

Variant openRecordset(const std::shared_ptr<DatabaseState>& db, std::u16string_view name) {
    db->ensureOpen();
    const CatalogEntry* entry = db->findTable(name);
    if (entry == nullptr) throw engineFailure(EngineError::InputTableNotFound, name);
    return openRecordset(db, *entry);
}

Variant openRecordset(const std::shared_ptr<DatabaseState>& db, const CatalogEntry& entry) {
    db->ensureOpen();
    // A linked table's records are in the database it links to, which the
    // engine does not open; no record set can be opened on it.
    if (isLinkedTable(entry)) throw engineFailure(EngineError::InvalidOperation);
    return Variant::fromDispatch(std::make_shared<Recordset>(std::make_shared<RecordsetState>(db, entry)));
}

}  // namespace jet
