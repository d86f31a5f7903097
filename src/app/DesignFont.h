#pragma once
// The window's designed font, "Tahoma" at 11 pixels: the program makes the
// Tahoma of Debian's fonts-wine package (drawn to Tahoma's metrics) known to
// the widget library, so that the designed sizes hold and Latin digits and
// punctuation stay plain ("." and "," told apart at a glance). Characters
// that it does not have, Japanese among them, come from the system's font
// for their script as before.

class QFont;

// Loads the font file once; without it the system's substitute for the
// family is used.
void loadDesignFont();
QFont designFont();
