/*
 * Checks that initConversions fills the table of conversion functions once, and that a reset puts
 * the real functions back.
 */
#include <gtest/gtest.h>

#include "platform/ConversionEntryPoints.h"

namespace {

using namespace platform;

TEST(OleConversionsEntryPoints, FilledOnceWithTheConversionsAndResettable) {
    initConversions();
    const ConversionEntryPoints& table = conversions();
    EXPECT_EQ(table.varBstrFromCy, &VarBstrFromCy);
    EXPECT_EQ(table.varBstrFromDate, &VarBstrFromDate);
    EXPECT_EQ(table.varBstrFromBool, &VarBstrFromBool);
    EXPECT_EQ(table.variantChangeTypeEx, &VariantChangeTypeEx);

    // The null serves as a mark: a second filling would overwrite it.
    conversionsForTesting().varBstrFromDate = nullptr;
    initConversions();  // does not fill again
    EXPECT_EQ(conversions().varBstrFromDate, nullptr);
    // Also keeps the null entry from reaching later tests.
    resetConversionsForTesting();
    EXPECT_EQ(conversions().varBstrFromDate, &VarBstrFromDate);
}

}  // namespace
