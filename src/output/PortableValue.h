#pragma once
// The portable value style (tabulon-export --portable): the text of a field
// value that is the same bytes in every locale and reads back exactly into
// the value the file holds. It is made from the engine's value and the
// field's kind, never from the window's cell text: the value's automation
// kind (the one its field's kind gives it, columnkind/ColumnKind.h) says
// which of the forms below it takes, and a text's form is its field kind's
// (portableText):
//
//   Byte, Integer, Long Integer   the integer: -32768
//   Single, Double                the shortest text that reads back to the
//                                 same number, "." before the fraction, an
//                                 exponent when that is shorter: 0.1,
//                                 0.3333333333333333, 1e+20; nan, inf, -inf
//   Currency                      exactly, four decimals: -12.3400
//   Decimal                       exactly, as many decimals as its scale
//   Date/Time                     YYYY-MM-DD, YYYY-MM-DD HH:MM:SS, or
//                                 HH:MM:SS for a time on no date (the day
//                                 the date values count from, 1899-12-30)
//   Yes/No                        true, false
//   Text, Memo                    the text
//   Replication ID                {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
//   OLE Object, Binary            the bytes in lower-case hexadecimal
//
// A Null has no text of its own: the writer of the value decides what
// stands for it. Each piece is a function of its own, for the writers of
// typed outputs that need only some of them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "columnkind/ColumnKind.h"
#include "platform/automation/Variant.h"
#include "platform/text/CodePage.h"

namespace output {

// The value a by-reference value links to (through every link), or the
// value itself.
const platform::Variant& valueBehindReferences(const platform::Variant& value);
// Whether the value is Null or Empty (also behind by-reference links).
bool isNullValue(const platform::Variant& value);

// Appends the portable text of a value that is not Null to `out`: texts in
// `form`, everything else ASCII. A value of a kind that has no portable
// text (no field of a table has one) gets the window's cell text. Raises the
// window's conversion error for a date that names no day between the years
// 100 and 9999.
void appendPortableValue(std::string& out, const platform::Variant& value, columnkind::ColumnKind kind,
                         platform::TextForm form);

// The pieces.
void appendShortestDouble(std::string& out, double value);
void appendShortestSingle(std::string& out, float value);
// The double that a Single's shortest text reads back as (0.1 for the
// Single 0.1, not the 0.100000001490116 it widens to): the number a typed
// target stores for it, the same number as its portable text.
double singleAsDouble(float value);
// A count of 10^-scale units exactly, with `scale` decimals.
void appendScaled(std::string& out, bool negative, unsigned __int128 magnitude, unsigned scale);
void appendCurrency(std::string& out, std::int64_t units);
void appendDecimal(std::string& out, const platform::Decimal& value);
// False for a value that names no day between the years 100 and 9999.
bool appendIsoDateTime(std::string& out, double oleDate);
void appendHex(std::string& out, std::span<const std::uint8_t> bytes);
// The engine's text of a Replication ID ("{guid {...}}") as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; another text as it is.
std::u16string_view guidText(std::u16string_view engineText);
// The portable text of the engine's text of a field of `kind`: a
// Replication ID's as guidText gives it, every other kind's as it is.
std::u16string_view portableText(std::u16string_view engineText, columnkind::ColumnKind kind);

}  // namespace output
