#include <clocale>
#include <cstdlib>

#include "inputs/FuzzInputs.h"
#include "jet/Engine.h"
#include "platform/Dispatch.h"
#include "platform/StartUp.h"

namespace fuzzing {

void initProgram() {
    if (std::setlocale(LC_ALL, "ja_JP.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
    platform::startUp();
    platform::coInitialize();
    jet::registerEngine();
    jet::setReading(jet::Reading::InProcess);
}

}  // namespace fuzzing
