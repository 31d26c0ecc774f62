// The time of day and the date as the backdrop shows them, read from the platform clock at
// each call. Cheap enough for every idle pass: one clock reading, one short text.
#pragma once

#include <string>

namespace support {

// "24:05:09 a.m." for 00:05:09, "9:30:00 a.m.", "12:00:00 p.m.", " 1:07:45 p.m.":
// 12 or 13 bytes. Morning hours are not padded; afternoon hours 1..9 get a blank in front.
std::string Time_Text();

// "Tuesday March 3, 1998".
std::string Date_Text();

} // namespace support
