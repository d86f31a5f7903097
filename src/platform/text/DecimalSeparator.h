#pragma once
// The decimal separator that the program itself writes into numbers. It is
// one process-wide setting, read from the locale at start-up and read again
// when the program is told that the regional settings changed. The window
// writes it only while no table is read (its worker thread reads it then).

namespace platform {

// The separator in force: one byte of the code page ('.' until read).
char decimalSeparator();

// Reads the separator from the numeric locale of the calling thread
// (nl_langinfo(RADIXCHAR)) and makes it the one in force.
void readDecimalSeparator();

// The rule for the locale's item: a separator of exactly one byte is taken;
// a longer or empty item, or none, gives '.'.
char decimalSeparatorFromItem(const char* item);

}  // namespace platform
