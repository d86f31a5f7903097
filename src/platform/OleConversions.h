#pragma once
// Conversions of automation values to strings, with the contracts of the
// platform's automation library: each gives a newly made UTF-16 string, or
// a failure code and no string. They follow the user's regional settings
// (userLocale()) at the moment of the call.

#include <cstdint>
#include <string>

#include "platform/Variant.h"

namespace platform {

using LCID = std::uint32_t;

// The only locale identifier these conversions know: the user's default.
// Any other gives E_INVALIDARG.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Flags of VariantChangeTypeEx.
constexpr std::uint16_t VARIANT_NOVALUEPROP = 0x01;  // do not ask an object for its default value
constexpr std::uint16_t VARIANT_ALPHABOOL = 0x02;    // a Boolean as "True" / "False", not "-1" / "0"

// A currency value (count of 1/10000): its exact decimal value, the fraction
// without trailing zeros (no separator without a fraction), "-" before a
// negative value, the locale's decimal separator; no grouping, no symbol.
// `flags` are not used.
HRESULT VarBstrFromCy(std::int64_t value, LCID lcid, std::uint32_t flags, std::u16string& out);

// A date value in the general date form: the date in the locale's short date
// pattern with a four-digit year and the time in its short time pattern with
// seconds; the date alone when the time of day is 0, the time alone when the
// date is 30 December 1899. Rounded to the nearest second. DISP_E_OVERFLOW
// outside 1 January 100 to 31 December 9999. `flags` are not used.
HRESULT VarBstrFromDate(double value, LCID lcid, std::uint32_t flags, std::u16string& out);

// A Boolean: "True" for any non-zero value, "False" for zero. `flags` are not
// used (no localized names).
HRESULT VarBstrFromBool(std::int16_t value, LCID lcid, std::uint32_t flags, std::u16string& out);

// Converts `source` to the kind `kind` into `target`, which on success is
// replaced and on failure left as it was. Only VT_BSTR is a target here
// (E_NOTIMPL for others). What becomes of each source kind:
// - Empty: the empty string. Null, Error, arrays other than of bytes:
//   DISP_E_TYPEMISMATCH.
// - integers in decimal; Single and Double with 7 and 15 significant digits
//   as %G writes them with the locale's separator; Currency, Date as the
//   VarBstrFrom functions; Boolean "-1" / "0" (see VARIANT_ALPHABOOL); a
//   string whole; Decimal exactly, like Currency.
// - an array of bytes: the string whose UTF-16 code units are its bytes
//   (little-endian; an odd last byte is dropped).
// - an object: its default value (member 0, property get) converted in turn;
//   DISP_E_TYPEMISMATCH when it has none, or with VARIANT_NOVALUEPROP.
// - by reference: the value referred to (E_POINTER when there is none).
// - kind codes that are no kind of this layer (15, 21 and above, VT_VARIANT
//   not by reference, Empty or Null by reference or in arrays, other flag
//   bits): DISP_E_BADVARTYPE.
HRESULT VariantChangeTypeEx(Variant& target, const Variant& source, LCID lcid, std::uint16_t flags, VARTYPE kind);

// The same without a locale argument: the user's default locale.
HRESULT VariantChangeType(Variant& target, const Variant& source, std::uint16_t flags, VARTYPE kind);

}  // namespace platform
