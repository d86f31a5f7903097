// A property of the catalogue's list as the engine gives its Value: each
// kind in its automation kind, an integer kept wider than its kind, and
// bytes of a size no value of the kind has.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "jet/Properties.h"

namespace {

using columnkind::ColumnKind;

readerlink::Property property(ColumnKind kind, std::vector<std::uint8_t> bytes, std::u16string text = {}) {
    readerlink::Property p;
    p.name = u"P";
    p.kind = kind;
    p.bytes = std::move(bytes);
    p.text = std::move(text);
    return p;
}

TEST(PropertyValueTest, GivesEachKindInItsAutomationKind) {
    struct {
        readerlink::Property property;
        const char* value;
    } const cases[] = {
        {property(ColumnKind::Text, {}, u"abc"), "Str abc"},
        {property(ColumnKind::Memo, {}, u"Date()"), "Str Date()"},
        {property(ColumnKind::Boolean, {1}), "Bool True"},
        {property(ColumnKind::Boolean, {0}), "Bool False"},
        {property(ColumnKind::Byte, {255}), "UI1 255"},
        {property(ColumnKind::Integer, {0x6d, 0}), "I2 109"},
        {property(ColumnKind::Integer, {0xff, 0xff, 0xff, 0xff}), "I2 -1"},     // kept in four bytes
        {property(ColumnKind::Integer, {0x00, 0x00, 0x01, 0x00}), "I4 65536"},  // wider than its kind
        {property(ColumnKind::Long, {0x2a, 0, 0, 0}), "I4 42"},
        {property(ColumnKind::Integer, {1, 2, 3}), "Null"},
        {property(ColumnKind::Double, {0, 0, 0, 0, 0, 0, 0xf8, 0x3f}), "R8 1.5"},
        {property(ColumnKind::Double, {0, 0, 0xc0, 0x3f}), "Null"},
        {property(ColumnKind::Boolean, {}), "Null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(jettest::describe(jet::propertyValue(c.property)), c.value);
    }
}

}  // namespace
