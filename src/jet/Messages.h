#pragma once
// The engine's failures, with the descriptions (in Japanese, as the database
// engine gives them) and error numbers the caller sees.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/HResult.h"

namespace jet {

enum class EngineError {
    FileNotFound,        // 3024
    InvalidPath,         // 3044: a folder
    NoAccess,            // 3051: a file the user may not read
    NotADatabase,        // 3343: not a database, or damaged
    BadPassword,         // 3031: protected by a database password
    ItemNotFound,        // 3265: no such table, field or position
    InputTableNotFound,  // 3078: no table of that name to open
    InvalidOperation,    // 3219
    NoCurrentRecord,     // 3021
    ObjectClosed,        // 3420: the object was closed
    ValueTooLarge,       // 3035: a value above the reader's limit
    ReaderLost,          // 3043: the reader process ended or broke its protocol (told as NotADatabase)
    PropertyNotFound,    // 3270: no property of that name
};

// What a failing member reports: DISP_E_EXCEPTION with this description and
// the engine's own code.
struct EngineFailure {
    std::u16string description;
    platform::HRESULT scode = 0;
};

// The failure for `error`; `subject` (a path or a name) goes where the
// description names it.
EngineFailure engineFailure(EngineError error, std::u16string_view subject = {});

// The code of `error` as a caller sees it (EOleException::code()), by which
// it tells one failure from another.
std::int32_t engineCode(EngineError error);

}  // namespace jet
