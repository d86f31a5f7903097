#pragma once
// What kind of failure ended a reading or an export, as a caller decides
// what to do next: name the table, ask for the password again, start a new
// reader for the next table, or report it. A failure is told by its error
// class and the engine's code, never by its message's text; the message the
// user sees is the error's own.

#include <exception>

namespace db {

enum class Failure {
    NotFound,        // no table, field or position of that name in the database
    FileUnreadable,  // the database file is not there, is a folder, or may not be read
    Damaged,         // not a database file that can be read, or one whose contents do not hold together
    Password,        // a database password missing or wrong
    ReaderLost,      // the reader process ended or broke its protocol: a new one may read on
    ValueTooLarge,   // a value above what the engine reads
    Conversion,      // a value that has no text of the kind asked for
    Output,          // the output could not be made or written
    Other,           // anything else (out of memory, the engine not there, ...)
};

Failure failureOf(const std::exception& error);

// The failure being handled (to be called in a catch block).
Failure currentFailure();

}  // namespace db
