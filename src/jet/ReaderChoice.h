#pragma once
// The reader the engine opens files with, as chosen by setReading().

#include <memory>
#include <string>

#include "jet/Reader.h"

namespace jet {

std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path);

}  // namespace jet
