// The local date and time for the clock, from the UTC seconds and the time zone chosen the
// way the C library chooses it (TZ, TZDIR, /etc/localtime, a zone file or a POSIX TZ
// string), with the same results. Our own small reader: the C library's reads the zone
// file through stdio and its own parser, code nothing else in the program touches, and
// that alone costs more resident memory than the whole clock is worth.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

struct Local_Time {
    int Year = 1970;
    int Month = 1;       // 1..12
    int Day = 1;         // 1..31
    int Day_Of_Week = 4; // 0 Sunday .. 6 Saturday
    int Hour = 0;        // 0..23
    int Minute = 0;
    int Second = 0; // 60 during a leap second of a zone that counts them
};

// One rule of a POSIX TZ string, kept as the C library keeps it: an unparsed rule stays
// zero (day 0 of the year at midnight), which is what it then computes with.
struct Zone_Rule {
    enum class Kind : std::uint8_t { Day_Of_Year, Julian_Day, Month_Week_Day };
    Kind Type = Kind::Day_Of_Year;
    int Offset = 0; // seconds east of UTC while this rule's time is in force
    int Day = 0;    // the n of n and Jn; the weekday of Mm.w.d
    int Month = 0;
    int Week = 0;
    std::int64_t Seconds = 0; // the local time of day of the change (may be < 0 or > 24 h)
};

struct Zone_Rules {
    Zone_Rule Standard; // its date is when daylight saving time starts
    Zone_Rule Daylight; // its date is when it ends
    // Daylight saving time named with no rule: the C library then takes the changes of
    // the zone folder's posixrules file, and the built-in rule only without one.
    bool Rule_Left_Out = false;
};

// A POSIX TZ string read into rules, as far as the C library reads it.
Zone_Rules Parse_Zone_Rules(const char* text);

class Local_Zone {
public:
    // The zone as the C library chooses it from a TZ value (nullptr when TZ is unset) and
    // the zone folder (TZDIR; nullptr or empty for the system's). Reads the file now.
    void Load(const char* tz, const char* zone_folder);

    Local_Time At(std::int64_t utc_seconds) const;

private:
    enum class Source : std::uint8_t { Rules, File };

    bool Open_File(const char* name, const char* zone_folder);
    bool Read_File(const char* path);
    bool Take_File();
    bool Take_Default_Rules(const Zone_Rules& rules);

    // A zone file larger than this is no zone file (the largest real ones are some KiB).
    static constexpr std::size_t File_Limit = 64 * 1024;

    Source source_ = Source::Rules;
    Zone_Rules rules_{}; // the TZ string's, or the zone file's footer's
    bool file_has_rules_ = false;
    std::array<unsigned char, File_Limit> file_{};
    std::size_t file_size_ = 0;
    // Every member starts zero, so the clock's one zone sits in zero-filled memory and only
    // the pages a file fills become resident.
    std::size_t time_width_ = 0; // 4 for a version 1 file's data, 8 for the later versions'
    std::size_t transition_count_ = 0, type_count_ = 0, leap_count_ = 0;
    std::size_t transitions_ = 0, transition_types_ = 0, types_ = 0, leaps_ = 0;
    std::size_t standard_flags_ = 0, standard_flag_count_ = 0;
    std::size_t utc_flags_ = 0, utc_flag_count_ = 0;

    std::int64_t Transition(std::size_t index) const;
    std::int32_t Type_Offset(std::size_t type) const; // seconds east of UTC
    bool Type_Is_Daylight(std::size_t type) const;
    std::int64_t Offset_At(std::int64_t utc_seconds) const;
};

// The clock's reading: the zone is chosen from the process environment at the first call
// and kept, as the C library's localtime_r keeps it.
Local_Time Local_Time_Now(std::int64_t utc_seconds);

} // namespace platform
