#pragma once
// The program's errors. A message is a byte string in the system code page;
// the kind is the error's class name, which the start-up error box shows.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(std::string message, const char* kind = "Exception")
        : message_(std::move(message)), kind_(kind) {}
    const std::string& message() const noexcept { return message_; }
    const char* kind() const noexcept { return kind_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    const char* kind_;
};

// Declares an error class whose kind is its own name.
#define TABULON_ERROR_CLASS(Name, Base)                                       \
    class Name : public Base {                                                \
    public:                                                                   \
        explicit Name(std::string message, const char* kind = #Name)          \
            : Base(std::move(message), kind) {}                               \
    }

TABULON_ERROR_CLASS(EOleError, Exception);
TABULON_ERROR_CLASS(EOleSysError, EOleError);
// An automation server's exception; `code` is the server's own code for it
// (0 when it gave none), by which a caller tells one failure from another.
class EOleException : public EOleSysError {
public:
    explicit EOleException(std::string message, std::int32_t code = 0, const char* kind = "EOleException")
        : EOleSysError(std::move(message), kind), code_(code) {}
    std::int32_t code() const noexcept { return code_; }

private:
    std::int32_t code_;
};
TABULON_ERROR_CLASS(EVariantError, Exception);
TABULON_ERROR_CLASS(EVariantTypeCastError, EVariantError);
TABULON_ERROR_CLASS(EVariantOverflowError, EVariantError);
TABULON_ERROR_CLASS(EStringListError, Exception);
TABULON_ERROR_CLASS(EFCreateError, Exception);
TABULON_ERROR_CLASS(EWriteError, Exception);
TABULON_ERROR_CLASS(EAssertionFailed, Exception);
// Ends a command that the user stopped (a dialog cancelled halfway): the
// error display shows nothing for it.
TABULON_ERROR_CLASS(EAbort, Exception);

}  // namespace platform
