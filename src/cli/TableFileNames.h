#pragma once
// The file names under which `tabulon-export --all` writes the tables.
//
// A table's file name is its name with the extension added, where "%" is
// written as %25, "/" as %2F and a NUL byte as %00 (so that every name is a
// file name and different names stay different). The folder may not tell
// upper from lower case (a Windows or macOS file system): when a name is
// the same as an earlier one of the list but for case, the later one gets
// "~2" before its extension ("~3" and so on when that is taken too), taking
// the first number whose name no table of the list has otherwise.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One file name for each table, in the order given (the table list's order);
// the names are code page bytes.
std::vector<std::string> tableFileNames(const std::vector<std::string>& tables, std::string_view extension);

}  // namespace cli
