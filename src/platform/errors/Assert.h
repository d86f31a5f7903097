#pragma once
// Assertion failures: errors of kind EAssertionFailed whose message names
// the source file and line, "アサート失敗 (<file>, <line> 行)".

namespace platform {

[[noreturn]] void assertionFailed(const char* fileName, int lineNumber);

}  // namespace platform
