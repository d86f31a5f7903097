#include "MdbRead.h"

#include <mdbtools.h>

#include <memory>

// libmdb's own row splitter, exported by the library but not declared in its header.
extern "C" int mdb_crack_row(MdbTableDef* table, int row_start, size_t row_size, MdbField* fields);

namespace mdbread {

namespace {
MdbHandle* mdb(void* h) { return static_cast<MdbHandle*>(h); }
constexpr size_t BindSize = 1 << 16;  // room for the longest memo the tests write
}  // namespace

Database::Database(const std::string& path) {
    handle_ = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (handle_) {
        mdb_set_bind_size(mdb(handle_), BindSize);
        mdb_set_date_fmt(mdb(handle_), "%Y-%m-%d %H:%M:%S");
    }
}

Database::~Database() {
    if (handle_) mdb_close(mdb(handle_));
}

std::uint32_t Database::databaseKey() const { return mdb(handle_)->f->db_key; }

std::vector<Entry> Database::catalog() const {
    std::vector<Entry> out;
    GPtrArray* entries = mdb_read_catalog(mdb(handle_), MDB_ANY);
    if (!entries) return out;
    for (guint i = 0; i < entries->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(entries, i));
        out.push_back({e->object_name, e->object_type, std::uint32_t(e->flags), e->table_pg});
    }
    return out;
}

std::optional<Table> Database::table(const std::string& name) const {
    MdbHandle* h = mdb(handle_);
    if (!mdb_read_catalog(h, MDB_ANY)) return std::nullopt;
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(h, name.c_str());
    if (!entry) return std::nullopt;
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> def(mdb_read_table(entry), mdb_free_tabledef);
    if (!def || !mdb_read_columns(def.get())) return std::nullopt;

    Table t;
    t.declaredRows = long(def->num_rows);
    const unsigned n = def->num_cols;
    std::vector<std::string> bound(n, std::string(BindSize, '\0'));
    std::vector<int> lengths(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        t.columns.push_back({c->name, c->col_type, c->col_size, c->col_prec, c->col_scale, c->is_long_auto != 0,
                             c->is_uuid_auto != 0});
        mdb_bind_column(def.get(), int(i + 1), bound[i].data(), &lengths[i]);
    }

    if (def->num_idxs > 0) mdb_read_indices(def.get());  // fills def->indices
    if (def->indices) {
        for (unsigned i = 0; i < def->indices->len; ++i) {
            const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(def->indices, i));
            Index index{idx->name, idx->index_type, idx->flags, idx->first_pg, {}, {}};
            for (unsigned k = 0; k < idx->num_keys; ++k) {
                index.columns.push_back(idx->key_col_num[k] - 1);
                index.ascending.push_back(idx->key_col_order[k] == MDB_ASC);
            }
            t.indexes.push_back(std::move(index));
        }
    }

    std::vector<MdbField> fields(n > 0 ? n : 1);
    mdb_rewind_table(def.get());
    while (mdb_fetch_row(def.get())) {
        int start = 0;
        size_t size = 0;
        mdb_find_row(h, int(def->cur_row - 1), &start, &size);
        start &= 0x1FFF;
        mdb_crack_row(def.get(), start, size, fields.data());

        std::vector<Field> row(n);
        for (unsigned i = 0; i < n; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            Field& f = row[i];
            f.null = fields[i].is_null;
            if (c->col_type == MDB_BOOL) {
                f.null = false;  // the null bit is the value
                f.text = bound[i].c_str();
                continue;
            }
            if (f.null) continue;
            f.text = bound[i].c_str();
            if (c->col_type == MDB_OLE) {
                size_t length = 0;
                void* data = mdb_ole_read_full(h, c, &length);
                f.bytes.assign(static_cast<const char*>(data), length);
                free(data);
            } else {
                f.bytes.assign(reinterpret_cast<const char*>(h->pg_buf) + fields[i].start, size_t(fields[i].siz));
            }
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace mdbread
