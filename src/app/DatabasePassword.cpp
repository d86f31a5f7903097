#include "app/DatabasePassword.h"

#include <string.h>

namespace app {

void wipe(std::string& text) {
    // Not left out by the compiler as a store that nothing reads.
    explicit_bzero(text.data(), text.capacity());
    text.clear();
}

void DatabasePassword::take(std::string& password) {
    forget();
    // Room for the whole text at once: no shorter buffer keeps a copy.
    connect_.reserve(5 + password.size());
    connect_ = ";PWD=";
    connect_ += password;
    wipe(password);
    given_ = true;
}

void DatabasePassword::forget() {
    wipe(connect_);
    given_ = false;
}

}  // namespace app
