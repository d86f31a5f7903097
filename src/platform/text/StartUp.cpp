#include "platform/text/StartUp.h"

#include "platform/text/CodePage.h"
#include "platform/text/DecimalSeparator.h"

namespace platform {

void startUp() {
    initCodePage();
    readDecimalSeparator();
}

}  // namespace platform
