#pragma once
// The reader the engine opens files with, as chosen by setReading().

#include <memory>
#include <string>

#include "jet/Reader.h"

namespace jet {

// `password`: the database password given to the engine (empty for none).
std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path, const std::u16string& password = {});

}  // namespace jet
