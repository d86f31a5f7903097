#pragma once
// The password of the open database, as the engine's connection text
// (";PWD=..."). It is held in memory only, while that database is the open
// one: it is never written anywhere, put on a command line or in the
// environment, and its bytes are overwritten when it is forgotten.

#include <string>

namespace app {

class DatabasePassword {
public:
    DatabasePassword() = default;
    ~DatabasePassword() { forget(); }
    DatabasePassword(const DatabasePassword&) = delete;
    DatabasePassword& operator=(const DatabasePassword&) = delete;

    // Takes the password typed (whose bytes are overwritten).
    void take(std::string& password);
    void forget();
    bool given() const { return given_; }
    // The connection text for the engine; empty when none was given.
    const std::string& connect() const { return connect_; }

private:
    std::string connect_;
    bool given_ = false;
};

// Overwrites the bytes of `text` and empties it.
void wipe(std::string& text);

}  // namespace app
