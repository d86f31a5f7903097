#pragma once
// The conversion of an automation value of any kind to another kind, with
// the contract of the platform's automation library; only strings are a
// target here. It follows the user's regional settings (userLocale()) at
// the moment of the call.

#include <cstdint>

#include "platform/automation/OleConversions.h"
#include "platform/automation/Variant.h"

namespace platform {

// Flags of VariantChangeTypeEx.
constexpr std::uint16_t VARIANT_NOVALUEPROP = 0x01;  // do not ask an object for its default value
constexpr std::uint16_t VARIANT_ALPHABOOL = 0x02;    // a Boolean as "True" / "False", not "-1" / "0"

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

}  // namespace platform
