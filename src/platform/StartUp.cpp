#include "platform/StartUp.h"

#include "platform/CodePage.h"
#include "platform/ConversionEntryPoints.h"
#include "platform/DecimalSeparator.h"

namespace platform {

void startUp() {
    initCodePage();
    initConversions();
    readDecimalSeparator();
}

}  // namespace platform
