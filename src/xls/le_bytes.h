// Little-endian reads and writes of the spreadsheet record formats.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmora::xls {

// Keeps only the low byte, so Put16 and Put32 can pass wider values. Put16(out, 0x1234) appends
// 0x34 and then 0x12.
inline void Put8(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
}
inline void Put16(std::string& out, unsigned v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// The 64-bit pattern goes out as two 32-bit halves, low half first, which GetDouble reassembles.
inline void PutDouble(std::string& out, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    Put32(out, static_cast<std::uint32_t>(bits));
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Callers check the bounds: POS + width <= size.
inline unsigned Get8(std::string_view s, std::size_t pos) {
    return static_cast<unsigned char>(s[pos]);
}
inline unsigned Get16(std::string_view s, std::size_t pos) {
    return Get8(s, pos) | (Get8(s, pos + 1) << 8);
}
inline std::uint32_t Get32(std::string_view s, std::size_t pos) {
    return Get16(s, pos) | (static_cast<std::uint32_t>(Get16(s, pos + 2)) << 16);
}
inline double GetDouble(std::string_view s, std::size_t pos) {
    // The low half comes first, matching PutDouble's order.
    const std::uint64_t bits =
        Get32(s, pos) | (static_cast<std::uint64_t>(Get32(s, pos + 4)) << 32);
    return std::bit_cast<double>(bits);
}

// Overwrites two existing bytes without changing the length. The string must already hold POS + 2
// bytes.
inline void Set16(std::string& s, std::size_t pos, unsigned v) {
    s[pos] = static_cast<char>(v & 0xFF);
    s[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Set32(std::string& s, std::size_t pos, std::uint32_t v) {
    Set16(s, pos, v & 0xFFFF);
    Set16(s, pos + 2, v >> 16);
}

}  // namespace velmora::xls
