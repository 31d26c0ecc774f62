// A reading of the local clock: what the console's clock gives and the clock texts show.
#pragma once

namespace support {

struct Clock_Reading {
    int Year = 1998;
    int Month = 1;       // 1..12
    int Day = 1;         // 1..31
    int Day_Of_Week = 4; // 0 Sunday .. 6 Saturday
    int Hour = 0;        // 0..23
    int Minute = 0;
    int Second = 0;
    int Hundredths = 0;
};

} // namespace support
