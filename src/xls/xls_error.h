// The one failure type of the spreadsheet files: its message names the file
// and says what is wrong with it, in the words shown to the clerk.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmora::xls {

class XlsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "Fisierul <PATH> <WHAT>" as an XlsError.
[[noreturn]] void FailFile(const std::filesystem::path& path, const std::string& what);

}  // namespace velmora::xls
