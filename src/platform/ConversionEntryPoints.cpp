#include "platform/ConversionEntryPoints.h"

namespace platform {

namespace {

ConversionEntryPoints g_table;
bool g_filled = false;

void fill() {
    g_table.varBstrFromCy = &VarBstrFromCy;
    g_table.varBstrFromDate = &VarBstrFromDate;
    g_table.varBstrFromBool = &VarBstrFromBool;
    g_table.variantChangeTypeEx = &VariantChangeTypeEx;
    g_filled = true;
}

}  // namespace

void initConversions() {
    if (!g_filled) fill();
}

const ConversionEntryPoints& conversions() {
    if (!g_filled) fill();
    return g_table;
}

ConversionEntryPoints& conversionsForTesting() {
    if (!g_filled) fill();
    return g_table;
}

void resetConversionsForTesting() { fill(); }

}  // namespace platform
