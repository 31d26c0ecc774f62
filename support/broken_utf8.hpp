// How many bytes of a broken UTF-8 sequence count as one broken character: the one rule
// the key decoder and the JSON writer share, so a broken byte run is told apart the same
// way wherever it comes in.
#pragma once

#include <cstddef>
#include <string_view>

namespace support {

// The bytes at the front of text that u8_mbtoucr refused, taken as one: the longest start
// of a sequence that could still have been valid (Unicode's "maximal subpart"), at least
// one byte. "\xE2\x82A" gives 2, "\xE0\x80" gives 1 (no character starts E0 80).
std::size_t Broken_Utf8_Length(std::string_view text);

} // namespace support
