#pragma once
// What each fuzz target does with one input. The fuzz targets call these, and
// so does the test that replays the regression corpus (built without the
// fuzzer), so that both exercise exactly the same code.
//
// Each returns normally when the program handled the input (an error with a
// message counts as handled); anything else (a crash, a sanitizer report, an
// exception other than the program's own errors, a broken invariant) is a
// finding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fuzzing {

// Sets up what the program sets up at start-up: locale, code page, decimal
// separator, the apartment and the engine (reading in this process). Call
// once.
void initProgram();

// Writes the bytes to a scratch file and reads it as the program would: open,
// list the tables, and for each its fields and every record's cell texts.
void readDatabaseBytes(std::span<const std::uint8_t> bytes);
// The same over a file that is already there.
void readDatabaseFile(const std::string& path);
// Reads the bytes (in memory) with the reader's own decoding alone: the
// catalogue, each table's columns, records and long values, checking that
// the reader keeps to the bounds it announces (records within the row
// slots, fields within their record).
void readReaderBytes(std::span<const std::uint8_t> bytes);

// Builds an automation value of any kind code from the bytes and takes its
// cell text and value text.
void valueTextOfBytes(std::span<const std::uint8_t> bytes);

// Builds a grid of cell texts from the bytes and makes export lines of it,
// checking the line rules hold.
void tsvLinesOfBytes(std::span<const std::uint8_t> bytes);

// Takes the bytes as a saved query's SQL, a default value or a validation
// rule (the first byte chooses which, and the column kind) and translates it
// into SQLite's dialect, checking what each translation holds to.
void accessSqlOfBytes(std::span<const std::uint8_t> bytes);

}  // namespace fuzzing
