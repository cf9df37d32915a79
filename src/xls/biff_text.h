// Text as BIFF8 stores it: 8-bit (code points below 256) or UTF-16LE
// characters, converted to and from the UTF-8 of the domain.
#pragma once

#include <string>
#include <string_view>

namespace velmora::xls {

// Appends the UTF-8 form of COUNT characters at DATA (one byte each when
// !WIDE, UTF-16LE pairs otherwise) to OUT.
void AppendBiffChars(std::string_view data, bool wide, std::string& out);
// The characters of UTF8 as BIFF8 stores them; WIDE tells which form.
std::string EncodeBiffChars(std::string_view utf8, bool& wide, std::size_t& count);

}  // namespace velmora::xls
