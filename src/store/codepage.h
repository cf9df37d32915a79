// Single-byte code pages of dBase files, chosen by the language-driver byte.
// Decoding and encoding go through tables built once per code page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::store {

class CodePage {
  public:
    // The code page of a language-driver byte (cp1250 when unset or unknown
    // to us). Throws StoreError when the system cannot convert it.
    static const CodePage& ForLanguageDriver(std::uint8_t driver);
    static const CodePage& Cp1250();
    // Builds the tables of an iconv code page name ("CP1250").
    explicit CodePage(std::string name);

    const std::string& name() const { return name_; }
    // Appends the UTF-8 form of BYTES to OUT.
    void decode(std::string_view bytes, std::string& out) const;
    // The bytes of UTF8 in this code page; characters it lacks become '?'
    // (Romanian letters with a comma below become their cedilla forms).
    std::string encode(std::string_view utf8) const;

  private:
    std::string name_;
    std::array<std::string, 256> toUtf8_;
    std::unordered_map<char32_t, char> fromUnicode_;
};

}  // namespace velmora::store
