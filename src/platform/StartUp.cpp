#include "platform/StartUp.h"

#include "platform/CodePage.h"
#include "platform/DecimalSeparator.h"

namespace platform {

void startUp() {
    initCodePage();
    readDecimalSeparator();
}

}  // namespace platform
