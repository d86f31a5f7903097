#pragma once
// The program's font, "Tahoma" at 11 pixels with its own hinting: the
// program makes the Tahoma of Debian's fonts-wine package (drawn to Tahoma's
// metrics) known to the widget library and uses it everywhere (the window,
// menus, dialogs, message boxes, status bar), so that the designed sizes hold
// and Latin letters, digits and punctuation stay plain ("." and "," told
// apart at a glance, "m" and "w" not blotted by a Japanese font's Latin
// glyphs). Characters that it does not have, Japanese among them, come from
// the system's font for their script.

class QFont;

// Loads the font file once; without it the system's substitute for the
// family is used.
void loadDesignFont();
QFont designFont();
