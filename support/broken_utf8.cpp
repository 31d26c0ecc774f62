// The length of a broken UTF-8 sequence, asked of libunistring one byte at a time: it says
// whether a start can still become a character, so no table of UTF-8 is kept here.
#include "support/broken_utf8.hpp"

#include <cstdint>
#include <unistr.h>

namespace support {

std::size_t Broken_Utf8_Length(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // A sequence is at most 4 bytes; a broken one's valid start at most 3.
    constexpr std::size_t Longest_Start = 3;
    std::size_t length = 1;
    ucs4_t code = 0;
    while (length < Longest_Start && length < text.size() &&
           u8_mbtoucr(&code, bytes, length + 1) == -2)
        ++length;
    return length;
}

} // namespace support
