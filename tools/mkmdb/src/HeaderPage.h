#pragma once
// Page 0: the database definition page.

#include "Format.h"

#include <array>
#include <string>

namespace mkmdb {

// The header page of a Jet 4 file created on `createdDate` (days since
// 1899-12-30), protected by `password` when it is not empty.
std::array<std::uint8_t, format::PageSize> headerPage(double createdDate, const std::u16string& password);

}  // namespace mkmdb
