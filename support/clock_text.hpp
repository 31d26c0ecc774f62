// The time of day and the date as the backdrop shows them, from a clock reading the caller
// takes. Cheap enough for every idle pass: one short text each.
#pragma once

#include <string>

#include "support/clock_reading.hpp"

namespace support {

// "24:05:09 a.m." for 00:05:09, "9:30:00 a.m.", "12:00:00 p.m.", " 1:07:45 p.m.":
// 12 or 13 bytes. Morning hours are not padded; afternoon hours 1..9 get a blank in front.
std::string Time_Text(const Clock_Reading& now);

// "Tuesday March 3, 1998".
std::string Date_Text(const Clock_Reading& now);

} // namespace support
