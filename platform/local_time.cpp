// The clock's local time: the zone chosen, read and applied exactly as the C library does
// it (so the clock agrees with `date`), with plain open/read/close and no stdio, scanf or
// libc time functions, whose code would be resident for the clock alone. The zone file
// (RFC 8536) is kept as read, in a fixed buffer, and consulted in place.
#include "platform/local_time.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ranges>

namespace platform {

namespace {

constexpr std::int64_t Seconds_Per_Day = 86400;
constexpr const char* Default_Zone_File = "/etc/localtime";
constexpr const char* Default_Zone_Folder = "/usr/share/zoneinfo";

// Days before each month, and (index 12) in the year; the second row for leap years.
constexpr std::array<std::array<int, 13>, 2> Days_Before_Month = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

bool Is_Leap_Year(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t Floor_Div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

struct Civil_Date {
    std::int64_t Year;
    int Month;
    int Day;
};

// The proleptic Gregorian date of a day counted from 1970-01-01, by 400-year eras.
Civil_Date Civil_From_Days(std::int64_t days) {
    days += 719468; // from 0000-03-01, so that a leap day ends its year
    const std::int64_t era = Floor_Div(days, 146097);
    const std::int64_t day_of_era = days - era * 146097;
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    const int month =
        static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

Local_Time Broken_Down(std::int64_t local_seconds) {
    const std::int64_t days = Floor_Div(local_seconds, Seconds_Per_Day);
    const std::int64_t second_of_day = local_seconds - days * Seconds_Per_Day;
    const Civil_Date date = Civil_From_Days(days);
    Local_Time time;
    time.Year = static_cast<int>(date.Year);
    time.Month = date.Month;
    time.Day = date.Day;
    time.Day_Of_Week = static_cast<int>(days + 4 - Floor_Div(days + 4, 7) * 7);
    time.Hour = static_cast<int>(second_of_day / 3600);
    time.Minute = static_cast<int>(second_of_day / 60 % 60);
    time.Second = static_cast<int>(second_of_day % 60);
    return time;
}

std::int64_t Utc_Year(std::int64_t utc_seconds) {
    return Civil_From_Days(Floor_Div(utc_seconds, Seconds_Per_Day)).Year;
}

bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}
bool Is_Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Digits as scanf's %hu reads them: an unsigned long (saturating) kept to 16 bits. Null
// when there is no digit; the value is then left as it was.
const char* Read_Short(const char* text, unsigned& value) {
    if (!Is_Digit(*text)) return nullptr;
    std::uint64_t number = 0;
    for (; Is_Digit(*text); ++text) {
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        number = number > (UINT64_MAX - digit) / 10 ? UINT64_MAX : number * 10 + digit;
    }
    value = static_cast<std::uint16_t>(number);
    return text;
}

// hh[:mm[:ss]], each part taken only when it is there: how many characters were read,
// 0 when there are no hours.
std::size_t Read_Clock(const char* text, unsigned& hours, unsigned& minutes, unsigned& seconds) {
    const char* end = Read_Short(text, hours);
    if (end == nullptr) return 0;
    if (*end == ':') {
        if (const char* after = Read_Short(end + 1, minutes)) {
            end = after;
            if (*end == ':') {
                if (const char* last = Read_Short(end + 1, seconds)) end = last;
            }
        }
    }
    return static_cast<std::size_t>(end - text);
}

// A zone's abbreviation: three or more letters, or <three or more of A-Z a-z 0-9 + ->.
bool Read_Name(const char*& text) {
    const char* end = text;
    while (Is_Letter(*end)) ++end;
    if (end - text < 3) {
        end = text;
        if (*end++ != '<') return false;
        const char* start = end;
        while (Is_Letter(*end) || Is_Digit(*end) || *end == '+' || *end == '-') ++end;
        if (*end != '>' || end - start < 3) return false;
        ++end;
    }
    text = end;
    return true;
}

// [+-]hh[:mm[:ss]], west of UTC positive. The daylight offset may be left out (an hour
// ahead of standard time), the standard one may not.
bool Read_Offset(const char*& text, Zone_Rules& rules, bool daylight) {
    const char* at = text;
    if (!daylight && *at != '+' && *at != '-' && !Is_Digit(*at)) return false;
    int sign = -1;
    if (*at == '+' || *at == '-') sign = *at++ == '-' ? 1 : -1;
    text = at;
    unsigned hours = 0, minutes = 0, seconds = 0;
    const std::size_t used = Read_Clock(at, hours, minutes, seconds);
    Zone_Rule& rule = daylight ? rules.Daylight : rules.Standard;
    if (used > 0) {
        const unsigned east = (seconds < 59 ? seconds : 59) + (minutes < 59 ? minutes : 59) * 60 +
                              (hours < 24 ? hours : 24) * 3600;
        rule.Offset = sign * static_cast<int>(east);
    } else if (!daylight) {
        rule.Offset = 0;
        return false;
    } else {
        rule.Offset = rules.Standard.Offset + 3600;
    }
    text = at + used;
    return true;
}

// ,start[/time] or ,end[/time]: Jn (1..365, never counting 29 February), n (0..365,
// counting it) or Mm.w.d; the time -167..167 hours, 02:00 when left out. Nothing at all
// is the United States' rule since 2007. A field read before a fault is kept, as the C
// library keeps it and computes with it.
bool Read_Rule(const char*& text, Zone_Rule& rule, bool start) {
    const char* at = text;
    if (*at == ',') ++at;
    if (*at == 'J' || Is_Digit(*at)) {
        rule.Type = *at == 'J' ? Zone_Rule::Kind::Julian_Day : Zone_Rule::Kind::Day_Of_Year;
        if (rule.Type == Zone_Rule::Kind::Julian_Day && !Is_Digit(*++at)) return false;
        std::uint64_t day = 0;
        for (; Is_Digit(*at); ++at) {
            day = day > 1000 ? day : day * 10 + static_cast<std::uint64_t>(*at - '0');
        }
        if (day > 365) return false;
        if (rule.Type == Zone_Rule::Kind::Julian_Day && day == 0) return false;
        rule.Day = static_cast<int>(day);
    } else if (*at == 'M') {
        rule.Type = Zone_Rule::Kind::Month_Week_Day;
        unsigned month = 0, week = 0, weekday = 0;
        const char* end = Read_Short(at + 1, month);
        if (end != nullptr) rule.Month = static_cast<int>(month);
        if (end != nullptr && *end == '.' && (end = Read_Short(end + 1, week)) != nullptr) {
            rule.Week = static_cast<int>(week);
        } else {
            end = nullptr;
        }
        if (end != nullptr && *end == '.' && (end = Read_Short(end + 1, weekday)) != nullptr) {
            rule.Day = static_cast<int>(weekday);
        } else {
            end = nullptr;
        }
        if (end == nullptr || month < 1 || month > 12 || week < 1 || week > 5 || weekday > 6) {
            return false;
        }
        at = end;
    } else if (*at == '\0') {
        rule.Type = Zone_Rule::Kind::Month_Week_Day;
        rule.Month = start ? 3 : 11;
        rule.Week = start ? 2 : 1;
        rule.Day = 0;
    } else {
        return false;
    }
    if (*at != '\0' && *at != '/' && *at != ',') return false;
    if (*at == '/') {
        ++at;
        if (*at == '\0') return false;
        const bool negative = *at == '-';
        at += negative ? 1 : 0;
        unsigned hours = 2, minutes = 0, seconds = 0;
        at += Read_Clock(at, hours, minutes, seconds);
        rule.Seconds = (negative ? -1 : 1) *
                       (std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds);
    } else {
        rule.Seconds = 2 * 3600;
    }
    text = at;
    return true;
}

// The UTC instant of a rule's change in a year. The year's start is counted from 1970
// only for later years, and an earlier year's change falls in 1970: the C library's
// arithmetic, kept so that the clock agrees with it.
std::int64_t Change_Time(const Zone_Rule& rule, std::int64_t year) {
    std::int64_t t = 0;
    if (year > 1970) {
        t = ((year - 1970) * 365 + ((year - 1) / 4 - 1970 / 4) - ((year - 1) / 100 - 1970 / 100) +
             ((year - 1) / 400 - 1970 / 400)) *
            Seconds_Per_Day;
    }
    const auto& before = Days_Before_Month[Is_Leap_Year(year) ? 1 : 0];
    switch (rule.Type) {
    case Zone_Rule::Kind::Julian_Day:
        t += std::int64_t{rule.Day - 1} * Seconds_Per_Day;
        if (rule.Day >= 60 && Is_Leap_Year(year)) t += Seconds_Per_Day;
        break;
    case Zone_Rule::Kind::Day_Of_Year:
        t += std::int64_t{rule.Day} * Seconds_Per_Day;
        break;
    case Zone_Rule::Kind::Month_Week_Day: {
        const int month = rule.Month;
        if (month < 1 || month > 12) break; // only a refused rule has one
        t += std::int64_t{before[month - 1]} * Seconds_Per_Day;
        // Zeller's congruence: the weekday of the month's first day
        const int shifted_month = (month + 9) % 12 + 1;
        const std::int64_t march_year = month <= 2 ? year - 1 : year;
        const std::int64_t century = march_year / 100, year_of_century = march_year % 100;
        std::int64_t first_weekday = ((26 * shifted_month - 2) / 10 + 1 + year_of_century +
                                      year_of_century / 4 + century / 4 - 2 * century) %
                                     7;
        if (first_weekday < 0) first_weekday += 7;
        std::int64_t day = rule.Day - first_weekday;
        if (day < 0) day += 7;
        for (int week = 1; week < rule.Week; ++week) {
            if (day + 7 >= before[month] - before[month - 1]) break;
            day += 7;
        }
        t += day * Seconds_Per_Day;
        break;
    }
    }
    return t - rule.Offset + rule.Seconds;
}

// Daylight saving time or not by the two changes of the instant's UTC year; where the
// start comes after the end (the southern hemisphere), it spans the new year.
int Rules_Offset(const Zone_Rules& rules, std::int64_t utc_seconds) {
    const std::int64_t year = Utc_Year(utc_seconds);
    const std::int64_t start = Change_Time(rules.Standard, year);
    const std::int64_t end = Change_Time(rules.Daylight, year);
    const bool daylight = start > end ? utc_seconds < end || utc_seconds >= start
                                      : utc_seconds >= start && utc_seconds < end;
    return daylight ? rules.Daylight.Offset : rules.Standard.Offset;
}

std::uint32_t Big_Endian_32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

std::int64_t Signed_Big_Endian(const unsigned char* bytes, std::size_t width) {
    if (width == 4) return static_cast<std::int32_t>(Big_Endian_32(bytes));
    const std::uint64_t value =
        static_cast<std::uint64_t>(Big_Endian_32(bytes)) << 32 | Big_Endian_32(bytes + 4);
    return static_cast<std::int64_t>(value);
}

// How many of count entries, in time order, come at or before the instant: the index of the
// first one after it.
template <typename Time_Of>
std::size_t Passed_By(std::size_t count, std::int64_t utc_seconds, Time_Of time_of) {
    return *std::ranges::partition_point(std::views::iota(std::size_t{0}, count),
                                         [&](std::size_t i) { return time_of(i) <= utc_seconds; });
}

constexpr std::size_t Header_Size = 44;
constexpr std::size_t Type_Size = 6; // offset (4), daylight flag, name index

} // namespace

Zone_Rules Parse_Zone_Rules(const char* text) {
    Zone_Rules rules{};
    if (!Read_Name(text) || !Read_Offset(text, rules, false)) return rules;
    if (*text == '\0') {
        rules.Daylight.Offset = rules.Standard.Offset;
        return rules;
    }
    if (Read_Name(text)) {
        Read_Offset(text, rules, true);
        rules.Rule_Left_Out = *text == '\0' || (text[0] == ',' && text[1] == '\0');
    }
    if (Read_Rule(text, rules.Standard, true)) Read_Rule(text, rules.Daylight, false);
    return rules;
}

void Local_Zone::Load(const char* tz, const char* zone_folder) {
    source_ = Source::Rules;
    rules_ = Zone_Rules{};
    file_has_rules_ = false;
    const char* name = tz == nullptr ? Default_Zone_File : tz;
    if (tz != nullptr && *name == '\0') name = "Universal"; // the zone files' UTC
    if (*name == ':') ++name; // "implementation defined": a file or a TZ string, as any
    if (*name != '\0' && Open_File(name, zone_folder)) {
        source_ = Source::File;
        return;
    }
    if (*name == '\0' || std::strcmp(name, Default_Zone_File) == 0) return; // UTC
    const Zone_Rules rules = Parse_Zone_Rules(name);
    if (rules.Rule_Left_Out && Open_File("posixrules", zone_folder) && Take_Default_Rules(rules)) {
        source_ = Source::File;
        return;
    }
    rules_ = rules;
}

// A name relative to the zone folder, or an absolute path.
bool Local_Zone::Open_File(const char* name, const char* zone_folder) {
    char path[4096];
    const char* folder =
        zone_folder != nullptr && *zone_folder != '\0' ? zone_folder : Default_Zone_Folder;
    const std::size_t name_length = std::strlen(name);
    const std::size_t folder_length = *name == '/' ? 0 : std::strlen(folder) + 1;
    if (folder_length + name_length >= sizeof path) return false;
    if (folder_length > 0) {
        std::memcpy(path, folder, folder_length - 1);
        path[folder_length - 1] = '/';
    }
    std::memcpy(path + folder_length, name, name_length + 1);
    return Read_File(path) && Take_File();
}

// The posixrules file's changes moved to the TZ string's offsets, as the C library moves
// them, so that the clock says what `date` says: a change from standard time by the
// difference of the standard offsets (the wrong way: twice the difference from where the
// string's offsets would put it), a change from daylight saving time by the string's
// daylight offset alone (the C library's figure for the file's is never set in a process
// that reads a zone once). Its types become the string's two; after its last change its
// own footer holds, offsets and all.
bool Local_Zone::Take_Default_Rules(const Zone_Rules& rules) {
    if (type_count_ < 2) return false;
    // the offset of the last standard type changed to
    std::int64_t file_standard = transition_count_ == 0 ? Type_Offset(0) : 0;
    for (std::size_t i = transition_count_; i-- > 0;) {
        const std::size_t type = file_[transition_types_ + i];
        if (!Type_Is_Daylight(type)) {
            file_standard = Type_Offset(type);
            break;
        }
    }
    bool daylight = false;
    for (std::size_t i = 0; i < transition_count_; ++i) {
        const std::size_t type = file_[transition_types_ + i];
        const bool universal = type < utc_flag_count_ && file_[utc_flags_ + type] != 0;
        const bool standard = type < standard_flag_count_ && file_[standard_flags_ + type] != 0;
        std::int64_t change = Transition(i);
        if (universal) {
            // a change in UTC stays where it is
        } else if (daylight && !standard) {
            change += rules.Daylight.Offset;
        } else {
            change += rules.Standard.Offset - file_standard;
        }
        daylight = Type_Is_Daylight(type);
        file_[transition_types_ + i] = daylight ? 1 : 0;
        if (time_width_ == 4 && change != static_cast<std::int32_t>(change)) return false;
        unsigned char* at = &file_[transitions_ + i * time_width_];
        for (std::size_t byte = 0; byte < time_width_; ++byte) {
            at[byte] = static_cast<unsigned char>(static_cast<std::uint64_t>(change) >>
                                                  (8 * (time_width_ - 1 - byte)));
        }
    }
    for (std::size_t type = 0; type < 2; ++type) {
        const auto offset =
            static_cast<std::uint32_t>(type == 0 ? rules.Standard.Offset : rules.Daylight.Offset);
        unsigned char* entry = &file_[types_ + type * Type_Size];
        for (std::size_t byte = 0; byte < 4; ++byte) {
            entry[byte] = static_cast<unsigned char>(offset >> (8 * (3 - byte)));
        }
        entry[4] = static_cast<unsigned char>(type);
    }
    type_count_ = 2;
    return true;
}

bool Local_Zone::Read_File(const char* path) {
    file_size_ = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool whole = false;
    for (;;) {
        const ssize_t got = file_size_ < File_Limit
                                ? read(fd, file_.data() + file_size_, File_Limit - file_size_)
                                : 0;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            // at the limit, a further byte means a larger file: not a zone file
            unsigned char more = 0;
            ssize_t extra;
            do extra = read(fd, &more, 1);
            while (extra < 0 && errno == EINTR);
            whole = extra == 0;
            break;
        }
        file_size_ += static_cast<std::size_t>(got);
    }
    close(fd);
    return whole;
}

// Checks every count against the file's size before anything is read by it, and refuses
// what the C library refuses (so that both fall back alike); a version 2+ file's 64-bit
// data is used, and its footer's TZ string.
bool Local_Zone::Take_File() {
    std::size_t at = 0;
    time_width_ = 4;
    for (;;) {
        if (file_size_ - at < Header_Size || std::memcmp(&file_[at], "TZif", 4) != 0) {
            return false;
        }
        const unsigned char* counts = &file_[at + 20];
        const std::uint64_t utc_flags = Big_Endian_32(counts);
        const std::uint64_t standard_flags = Big_Endian_32(counts + 4);
        const std::uint64_t leaps = Big_Endian_32(counts + 8);
        const std::uint64_t transitions = Big_Endian_32(counts + 12);
        const std::uint64_t types = Big_Endian_32(counts + 16);
        const std::uint64_t characters = Big_Endian_32(counts + 20);
        if (standard_flags > types || utc_flags > types) return false;
        const std::uint64_t data = transitions * (time_width_ + 1) + types * Type_Size +
                                   characters + leaps * (time_width_ + 4) + standard_flags +
                                   utc_flags;
        const bool version_1 = file_[at + 4] == '\0';
        at += Header_Size;
        if (data > file_size_ - at) return false;
        if (time_width_ == 4 && !version_1) {
            at += static_cast<std::size_t>(data);
            time_width_ = 8;
            continue;
        }
        transition_count_ = static_cast<std::size_t>(transitions);
        type_count_ = static_cast<std::size_t>(types);
        leap_count_ = static_cast<std::size_t>(leaps);
        if (type_count_ == 0) return false;
        transitions_ = at;
        transition_types_ = transitions_ + transition_count_ * time_width_;
        types_ = transition_types_ + transition_count_;
        leaps_ = types_ + type_count_ * Type_Size + static_cast<std::size_t>(characters);
        standard_flags_ = leaps_ + leap_count_ * (time_width_ + 4);
        standard_flag_count_ = static_cast<std::size_t>(standard_flags);
        utc_flags_ = standard_flags_ + standard_flag_count_;
        utc_flag_count_ = static_cast<std::size_t>(utc_flags);
        for (std::size_t i = 0; i < transition_count_; ++i) {
            if (file_[transition_types_ + i] >= type_count_) return false;
        }
        for (std::size_t i = 0; i < type_count_; ++i) {
            const unsigned char* type = &file_[types_ + i * Type_Size];
            if (type[4] > 1 || type[5] > characters) return false;
        }
        at += static_cast<std::size_t>(data);
        break;
    }
    if (time_width_ == 8) {
        // "\nTZ string\n": the C library drops the last byte whatever it is, and refuses
        // a file that ends with its data or one byte after it
        if (file_size_ - at < 2) return false;
        if (file_[at] == '\n') {
            file_[file_size_ - 1] = '\0';
            const char* footer = reinterpret_cast<const char*>(&file_[at + 1]);
            if (*footer != '\0') {
                rules_ = Parse_Zone_Rules(footer);
                file_has_rules_ = true;
            }
        }
    }
    return true;
}

std::int64_t Local_Zone::Transition(std::size_t index) const {
    return Signed_Big_Endian(&file_[transitions_ + index * time_width_], time_width_);
}

std::int32_t Local_Zone::Type_Offset(std::size_t type) const {
    return static_cast<std::int32_t>(Big_Endian_32(&file_[types_ + type * Type_Size]));
}

bool Local_Zone::Type_Is_Daylight(std::size_t type) const {
    return file_[types_ + type * Type_Size + 4] != 0;
}

std::int64_t Local_Zone::Offset_At(std::int64_t utc_seconds) const {
    if (transition_count_ == 0 || utc_seconds < Transition(0)) {
        // before the first change: the first standard-time type, else the first
        std::size_t type = 0;
        while (type < type_count_ && Type_Is_Daylight(type)) ++type;
        return Type_Offset(type == type_count_ ? 0 : type);
    }
    if (file_has_rules_ && utc_seconds >= Transition(transition_count_ - 1)) {
        return Rules_Offset(rules_, utc_seconds);
    }
    const std::size_t after =
        Passed_By(transition_count_, utc_seconds, [this](std::size_t i) { return Transition(i); });
    return Type_Offset(file_[transition_types_ + after - 1]);
}

Local_Time Local_Zone::At(std::int64_t utc_seconds) const {
    if (source_ == Source::Rules)
        return Broken_Down(utc_seconds + Rules_Offset(rules_, utc_seconds));
    const std::int64_t offset = Offset_At(utc_seconds);
    // Leap seconds (the right/ zones): the correction of the last one passed, and at the
    // very second of an inserted one the minute's 60th second.
    const std::size_t leap_size = time_width_ + 4;
    const auto leap_time = [&](std::size_t i) {
        return Signed_Big_Endian(&file_[leaps_ + i * leap_size], time_width_);
    };
    const auto leap_change = [&](std::size_t i) {
        return static_cast<std::int32_t>(
            Big_Endian_32(&file_[leaps_ + i * leap_size + time_width_]));
    };
    std::int64_t correction = 0;
    int inserted = 0;
    std::size_t leap = Passed_By(leap_count_, utc_seconds, leap_time);
    if (leap > 0) {
        --leap;
        correction = leap_change(leap);
        if (utc_seconds == leap_time(leap) &&
            (leap == 0 ? leap_change(0) > 0 : leap_change(leap) > leap_change(leap - 1))) {
            inserted = 1;
            while (leap > 0 && leap_time(leap) == leap_time(leap - 1) + 1 &&
                   leap_change(leap) == leap_change(leap - 1) + 1) {
                ++inserted;
                --leap;
            }
        }
    }
    Local_Time time = Broken_Down(utc_seconds + offset - correction);
    time.Second += inserted;
    return time;
}

namespace {
constinit Local_Zone Clock_Zone;
constinit bool Clock_Zone_Loaded = false;
} // namespace

Local_Time Local_Time_Now(std::int64_t utc_seconds) {
    if (!Clock_Zone_Loaded) {
        Clock_Zone.Load(std::getenv("TZ"), std::getenv("TZDIR"));
        Clock_Zone_Loaded = true;
    }
    return Clock_Zone.At(utc_seconds);
}

} // namespace platform
