#include <clocale>
#include <cstdlib>

#include "inputs/FuzzInputs.h"
#include "jet/Engine.h"
#include "readerclient/ReaderChoice.h"
#include "platform/automation/Dispatch.h"
#include "platform/text/StartUp.h"
#include "reader/MdbReader.h"

namespace fuzzing {

void initProgram() {
    if (std::setlocale(LC_ALL, "ja_JP.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
    platform::startUp();
    platform::coInitialize();
    jet::registerEngine();
    readerclient::setReaderOpener(reader::openReader);
}

}  // namespace fuzzing
