#include "RecordEncoder.h"

#include "TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace mkmdb {

using namespace format;

namespace {

[[noreturn]] void reject(const TableDescription& description, std::size_t column, const std::string& why) {
    throw std::invalid_argument(utf8(description.name) + "." + utf8(description.columns[column].name) + ": " + why);
}

template <class Fail>
std::int64_t integerIn(const Value& v, std::int64_t lo, std::int64_t hi, const Fail& fail) {
    const auto* i = std::get_if<std::int64_t>(&v);
    if (!i) fail("expects an integer");
    if (*i < lo || *i > hi) fail("integer out of range: " + std::to_string(*i));
    return *i;
}

template <class Fail>
double realOf(const Value& v, const Fail& fail) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return double(*i);
    fail("expects a number");
    return 0;
}

using U128 = unsigned __int128;

U128 magnitudeOf(const Decimal& d) { return U128(d.hi) << 64 | U128(d.mid) << 32 | d.lo; }

U128 pow10(int n) {
    U128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

}  // namespace

RecordEncoder::RecordEncoder(const TableDescription& description, const TableLayout& layout, LongValueStore& longValues,
                             std::size_t inlineLongValueMax)
    : description_(description), layout_(layout), longValues_(longValues), inlineMax_(inlineLongValueMax) {
    present_.resize(description.columns.size());
    varStart_.resize(layout.varCount + 1);
}

void RecordEncoder::encodeFixed(std::size_t index, const Value& value, std::uint8_t* at) {
    const Column& c = description_.columns[index];
    const auto fail = [&](const std::string& why) { reject(description_, index, why); };
    switch (c.kind) {
    case Kind::YesNo: {
        if (const auto* b = std::get_if<bool>(&value)) present_[index] = *b;
        else present_[index] = integerIn(value, 0, 1, fail) != 0;
        return;
    }
    case Kind::Byte: put8(at, std::uint8_t(integerIn(value, 0, 255, fail))); return;
    case Kind::Integer: put16(at, std::uint16_t(integerIn(value, INT16_MIN, INT16_MAX, fail))); return;
    case Kind::LongInteger: put32(at, std::uint32_t(integerIn(value, INT32_MIN, INT32_MAX, fail))); return;
    case Kind::Currency: {
        const auto* cy = std::get_if<Currency>(&value);
        if (!cy) fail("expects a Currency");
        put64(at, std::uint64_t(cy->units));
        return;
    }
    case Kind::Single: putFloat(at, float(realOf(value, fail))); return;
    case Kind::Double: putDouble(at, realOf(value, fail)); return;
    case Kind::DateTime: {
        if (const auto* d = std::get_if<Date>(&value)) putDouble(at, d->days);
        else putDouble(at, realOf(value, fail));
        return;
    }
    case Kind::ReplicationId: {
        Guid g;
        if (const auto* p = std::get_if<Guid>(&value)) g = *p;
        else if (const auto* s = std::get_if<std::u16string>(&value)) g = Guid::parse(utf8(*s));
        else fail("expects a Guid");
        std::copy(g.bytes.begin(), g.bytes.end(), at);
        return;
    }
    case Kind::Decimal: {
        Decimal d;
        if (const auto* p = std::get_if<Decimal>(&value)) d = *p;
        else if (const auto* s = std::get_if<std::u16string>(&value)) d = Decimal::parse(utf8(*s));
        else if (const auto* i = std::get_if<std::int64_t>(&value)) d = Decimal::parse(std::to_string(*i));
        else fail("expects a Decimal");
        U128 m = magnitudeOf(d);
        if (d.scale > c.scale) {
            const U128 drop = pow10(d.scale - c.scale);
            if (m % drop != 0) fail("more decimals than the column's scale: " + d.toString());
            m /= drop;
        } else {
            m *= pow10(c.scale - d.scale);
        }
        if (m >= pow10(c.precision)) fail("more digits than the column's precision: " + d.toString());
        at[0] = (d.negative && m != 0) ? 0x80 : 0x00;
        put32(at + 1, 0);
        put32(at + 5, std::uint32_t(m >> 64));
        put32(at + 9, std::uint32_t(m >> 32));
        put32(at + 13, std::uint32_t(m));
        return;
    }
    default: break;
    }
    throw std::logic_error("not a fixed-length kind");
}

void RecordEncoder::encodeVariable(std::size_t index, const Value& value) {
    const Column& c = description_.columns[index];
    const auto fail = [&](const std::string& why) { reject(description_, index, why); };
    switch (c.kind) {
    case Kind::Text: {
        const auto* s = std::get_if<std::u16string>(&value);
        if (!s) fail("expects text");
        if (s->size() > std::size_t(c.maxLength))
            fail("text longer than " + std::to_string(c.maxLength) + " characters");
        appendStoredText(var_, *s, c.compressed);
        return;
    }
    case Kind::Binary: {
        const auto* b = std::get_if<Bytes>(&value);
        if (!b) fail("expects bytes");
        if (b->size() > std::size_t(c.maxLength)) fail("longer than " + std::to_string(c.maxLength) + " bytes");
        var_.insert(var_.end(), b->begin(), b->end());
        return;
    }
    case Kind::Memo:
    case Kind::Ole: {
        if (pending_.size() <= pendingCount_) pending_.emplace_back();
        Pending& p = pending_[pendingCount_];
        p.data.clear();
        if (c.kind == Kind::Memo) {
            const auto* s = std::get_if<std::u16string>(&value);
            if (!s) fail("expects text");
            // The product compresses only memos of up to 1024 characters.
            appendStoredText(p.data, *s, c.compressed && s->size() <= 1024);
        } else {
            const auto* b = std::get_if<Bytes>(&value);
            if (!b) fail("expects bytes");
            p.data.assign(b->begin(), b->end());
        }
        if (p.data.size() > LongValueMaxLength) fail("long value too long");
        const std::size_t at = var_.size();
        var_.resize(at + LongValueHeaderSize, 0);
        if (p.data.size() <= inlineMax_) {
            put32(var_.data() + at, std::uint32_t(p.data.size()) | LongValueInline);
            var_.insert(var_.end(), p.data.begin(), p.data.end());
        } else {
            p.column = index;
            p.at = at;
            ++pendingCount_;
        }
        return;
    }
    default: break;
    }
    throw std::logic_error("not a variable-length kind");
}

std::span<const std::uint8_t> RecordEncoder::encode(std::span<const Value> values) {
    const std::size_t n = description_.columns.size();
    if (values.size() != n)
        throw std::invalid_argument(utf8(description_.name) + ": a record needs " + std::to_string(n) + " values, not " +
                                    std::to_string(values.size()));
    fixed_.assign(layout_.fixedSize, 0);
    var_.clear();
    pendingCount_ = 0;

    for (std::size_t i = 0; i < n; ++i) {
        const ColumnLayout& col = layout_.columns[i];
        const Value& v = values[i];
        const bool isNull = std::holds_alternative<std::monostate>(v);
        if (col.fixed) {
            present_[i] = !isNull;
            if (!isNull) encodeFixed(i, v, fixed_.data() + col.fixedOffset);
        } else {
            varStart_[col.varIndex] = std::uint16_t(std::min<std::size_t>(var_.size(), 0xFFFF));
            present_[i] = !isNull;
            if (!isNull) encodeVariable(i, v);
        }
    }

    const std::size_t maskSize = (n + 7) / 8;
    const std::size_t varArea = layout_.varCount ? 2 + 2 * layout_.varCount + 2 : 0;
    const std::size_t size = 2 + fixed_.size() + var_.size() + varArea + maskSize;
    if (size > MaxRowSize)
        throw std::invalid_argument(utf8(description_.name) + ": record of " + std::to_string(size) +
                                    " bytes does not fit a page");

    for (std::size_t k = 0; k < pendingCount_; ++k) {
        const auto field = longValues_.store(pending_[k].data);
        std::copy(field.begin(), field.end(), var_.begin() + std::ptrdiff_t(pending_[k].at));
    }

    row_.resize(size);
    std::uint8_t* p = row_.data();
    put16(p, std::uint16_t(n));
    std::copy(fixed_.begin(), fixed_.end(), p + 2);
    std::size_t pos = 2 + fixed_.size();
    std::copy(var_.begin(), var_.end(), p + pos);
    if (layout_.varCount) {
        const std::size_t varBase = pos;
        pos += var_.size();
        put16(p + pos, std::uint16_t(pos));  // end of the variable-length data
        pos += 2;
        for (std::size_t k = layout_.varCount; k-- > 0;) {
            put16(p + pos, std::uint16_t(varBase + varStart_[k]));
            pos += 2;
        }
        put16(p + pos, layout_.varCount);
        pos += 2;
    }
    std::fill(p + pos, p + pos + maskSize, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (present_[i]) p[pos + i / 8] |= std::uint8_t(1u << (i % 8));
    return row_;
}

}  // namespace mkmdb
