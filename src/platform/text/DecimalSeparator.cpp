#include "platform/text/DecimalSeparator.h"

#include <langinfo.h>

namespace platform {

namespace {
char g_decimalSeparator = '.';
}  // namespace

char decimalSeparator() { return g_decimalSeparator; }

void readDecimalSeparator() { g_decimalSeparator = decimalSeparatorFromItem(nl_langinfo(RADIXCHAR)); }

char decimalSeparatorFromItem(const char* item) {
    if (item == nullptr || item[0] == '\0' || item[1] != '\0') return '.';
    return item[0];
}

}  // namespace platform
