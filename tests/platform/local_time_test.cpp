// The clock's own zone reader against the C library itself: every zone file installed,
// a table of TZ strings, the ways TZ names a zone, and damaged files, each compared with
// localtime_r at instants from 1900 to 2110 and one second either side of every change.
#include "platform/local_time.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

const fs::path Zone_Folder = "/usr/share/zoneinfo";

constexpr std::int64_t Day = 86400;
constexpr std::int64_t From_1900 = -2208988800;
constexpr std::int64_t To_2110 = 4417977600;

// TZ and TZDIR set for the C library, and put back as they were afterwards.
class C_Library_Zone {
public:
    C_Library_Zone() : tz_(Get("TZ")), folder_(Get("TZDIR")) {}
    ~C_Library_Zone() {
        Set("TZ", tz_);
        Set("TZDIR", folder_);
        tzset();
    }
    void Choose(const char* tz, const char* folder) {
        // A TZ string with no rule takes posixrules' changes moved by a figure the C library
        // keeps from the last such string (0 in a fresh process, as the clock's is): set it
        // to 0 first, so each zone is read as a fresh process reads it.
        setenv("TZ", "AAA0BBB0", 1);
        unsetenv("TZDIR");
        tzset();
        Set("TZ", tz ? std::optional<std::string>(tz) : std::nullopt);
        Set("TZDIR", folder ? std::optional<std::string>(folder) : std::nullopt);
        tzset();
    }

private:
    static std::optional<std::string> Get(const char* name) {
        const char* value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> tz_, folder_;
};

Local_Time C_Library_At(std::int64_t t) {
    const time_t instant = static_cast<time_t>(t);
    tm local{};
    localtime_r(&instant, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

// How far a clock reading stands from UTC, leap seconds included (days from the civil
// date by 400-year eras: timegm would cost more than the rest of the test).
std::int64_t Shown_Offset(const Local_Time& time, std::int64_t t) {
    const std::int64_t month = time.Month;
    const std::int64_t year = time.Year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year =
        (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + time.Day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    const std::int64_t days = era * 146097 + day_of_era - 719468;
    return days * Day + time.Hour * 3600 + time.Minute * 60 + time.Second - t;
}

bool Same(const Local_Time& a, const Local_Time& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day &&
           a.Day_Of_Week == b.Day_Of_Week && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second;
}

std::string Text(const Local_Time& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d (%d) %02d:%02d:%02d", time.Year, time.Month,
                  time.Day, time.Day_Of_Week, time.Hour, time.Minute, time.Second);
    return text;
}

// Compares the zone with the C library's current one; the first few differences are kept.
class Comparison {
public:
    Comparison(const Local_Zone& zone, std::string label) : zone_(zone), label_(std::move(label)) {}

    // The C library's reading, after comparing ours with it.
    Local_Time At(std::int64_t t) {
        const Local_Time ours = zone_.At(t), theirs = C_Library_At(t);
        if (!Same(ours, theirs) && ++differences_ <= 3) {
            report_ += label_ + " at " + std::to_string(t) + ": ours " + Text(ours) +
                       ", C library " + Text(theirs) + "\n";
        }
        return theirs;
    }

    // Samples every step (the hour and second drifting). Where the C library's offset moved
    // between two samples (at which ours agreed), finds the second our offset moves and
    // checks the C library's either side of it: a change at any other second would differ
    // from ours at one of them. (The search runs on ours, the cheaper of the two.)
    void Over_Range(std::int64_t step) {
        std::int64_t previous = From_1900;
        std::int64_t previous_offset = Shown_Offset(At(previous), previous);
        for (std::int64_t t = From_1900 + step; t < To_2110; t += step) {
            const std::int64_t offset = Shown_Offset(At(t), t);
            if (offset != previous_offset) {
                std::int64_t low = previous, high = t;
                while (high - low > 1) {
                    const std::int64_t middle = low + (high - low) / 2;
                    (Shown_Offset(zone_.At(middle), middle) == previous_offset ? low : high) =
                        middle;
                }
                At(high - 1);
                At(high);
                At(high + 1);
                ++changes_;
            }
            previous = t;
            previous_offset = offset;
        }
    }

    int Differences() const { return differences_; }
    int Changes() const { return changes_; }
    const std::string& Report() const { return report_; }

private:
    const Local_Zone& zone_;
    std::string label_;
    int differences_ = 0;
    int changes_ = 0;
    std::string report_;
};

constexpr std::int64_t Sample_Step = 11 * Day + 3607; // some eleven days, a varying hour

bool Is_Zone_File(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    return file.read(magic, 4) && std::memcmp(magic, "TZif", 4) == 0;
}

std::string Read_Whole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write_Whole(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class Temporary_Folder {
public:
    Temporary_Folder() {
        std::string pattern = (fs::temp_directory_path() / "furlonix-zones-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~Temporary_Folder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

#define SKIP_WITHOUT_ZONES()                                                                       \
    if (!fs::is_directory(Zone_Folder)) GTEST_SKIP() << Zone_Folder << " is missing (tzdata)"

// Every installed zone file under a folder (right/ or the rest) against the C library.
void Expect_Zone_Files_Like_The_C_Library(bool leap_second_zones, std::int64_t step) {
    C_Library_Zone c_library;
    const auto zone = std::make_unique<Local_Zone>();
    int files = 0, differences = 0, changes = 0;
    std::string report;
    for (const auto& entry : fs::recursive_directory_iterator(Zone_Folder)) {
        if (entry.is_symlink() || !entry.is_regular_file() || !Is_Zone_File(entry.path())) {
            continue; // zone.tab, tzdata.zi, leapseconds and the like; links are seen once
        }
        const std::string name = fs::relative(entry.path(), Zone_Folder).string();
        if (name.starts_with("right/") != leap_second_zones) continue;
        c_library.Choose(name.c_str(), nullptr);
        zone->Load(name.c_str(), nullptr);
        Comparison comparison(*zone, name);
        comparison.Over_Range(step);
        ++files;
        changes += comparison.Changes();
        if (comparison.Differences() > 0 && ++differences <= 10) report += comparison.Report();
    }
    if (files == 0) GTEST_SKIP() << "no such zone files installed";
    EXPECT_GT(changes, files); // the changes were found and checked, not only the samples
    EXPECT_EQ(differences, 0) << report;
}

TEST(Local_Time, EveryInstalledZoneFileAsTheCLibraryReadsIt) {
    SKIP_WITHOUT_ZONES();
    Expect_Zone_Files_Like_The_C_Library(false, Sample_Step);
}

// The right/ zones are the others with leap seconds: their own part is the leap seconds,
// each of which moves the clock's offset and so is found and checked at any step; their
// daylight saving time is checked closely above, so here the samples are sparser.
TEST(Local_Time, EveryLeapSecondZoneFileAsTheCLibraryReadsIt) {
    SKIP_WITHOUT_ZONES();
    Expect_Zone_Files_Like_The_C_Library(true, 3 * Sample_Step);
}

// TZ strings, parsed with no zone files about (TZDIR an empty folder), so that a string
// with daylight saving time and no rule takes the built-in rule, not posixrules'.
TEST(Local_Time, TzStringsAsTheCLibraryReadsThem) {
    const char* const strings[] = {
        "UTC0",
        "EST5EDT,M3.2.0/2,M11.1.0/2",
        "<+0330>-3:30",
        "AEST-10AEDT,M10.1.0,M4.1.0/3",
        "IST-2IDT,M3.4.4/26,M10.5.0",
        "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
        "EST5EDT,0/0,J365/25",
        "CET-1CEST,J60/2,J300/3", // Jn never counts 29 February
        "WET0WEST,59,300/1:30",   // n does
        "NZST-12NZDT,M9.5.0,M4.1.0/3",
        "EST+5EDT+4,M3.2.0/2:30:15,M11.1.0/1:59:59",
        "XYZ-5:45:59",
        "<+14>-14",
        "ABC25:99:99DEF,M3.5.0/167,M10.5.0/-167", // offsets clamped, extreme change times
        "EST5EDT",                                // daylight saving time with no rule
        "EST5EDT,",
        "XST-1XDT2",
        "",
        ":",
        "garbage",
        "AB5", // a name too short
        "<AB>5",
        "EST5!", // trailing rubbish after the offset
        "EST5EDT,garbage",
        "EST5EDT,M3.2.0/x,M11.1.0",
        "EST5EDT,J0,J300",
        "EST5EDT,J366,M11.1.0",
        "EST5EDT,M3.0.0,M11.1.0",
        "EST5EDT,M3.2.0/",
        "EST5EDT,M3.2",
    };
    Temporary_Folder empty;
    ASSERT_FALSE(empty.Path().empty());
    C_Library_Zone c_library;
    const auto zone = std::make_unique<Local_Zone>();
    for (const char* text : strings) {
        c_library.Choose(text, empty.Path().c_str());
        zone->Load(text, empty.Path().c_str());
        Comparison comparison(*zone, std::string("\"") + text + "\"");
        comparison.Over_Range(5 * Day + 3607);
        EXPECT_EQ(comparison.Differences(), 0) << comparison.Report();
    }
}

TEST(Local_Time, TheWaysTzNamesAZone) {
    SKIP_WITHOUT_ZONES();
    Temporary_Folder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string own = folder.Path().string();
    fs::copy_file(Zone_Folder / "Australia/Sydney", folder.Path() / "Sydney");
    fs::create_directories(folder.Path() / "Test");
    fs::copy_file(Zone_Folder / "America/Sao_Paulo", folder.Path() / "Test/Zone");
    fs::copy_file(Zone_Folder / "Australia/Sydney", folder.Path() / "posixrules");
    const std::string absolute = (Zone_Folder / "Asia/Kolkata").string();
    const std::string copied = (folder.Path() / "Sydney").string();
    const std::string colon_absolute = ":" + absolute;
    struct Case {
        const char* tz; // nullptr: unset
        const char* folder;
    };
    const Case cases[] = {
        {nullptr, nullptr}, // /etc/localtime
        {"Europe/London", nullptr},
        {":Europe/London", nullptr},
        {absolute.c_str(), nullptr},
        {copied.c_str(), nullptr},
        {colon_absolute.c_str(), nullptr},
        {"Test/Zone", own.c_str()},     // TZDIR
        {"Europe/London", own.c_str()}, // not in TZDIR: read as a TZ string
        {"Sydney", ""},                 // an empty TZDIR is the system's
        {"../zoneinfo/Europe/Paris", nullptr},
        {"America/../Asia/Tokyo", nullptr},
        {"", nullptr},
        {":", nullptr},
        {"/etc/localtime", nullptr},
        {"Nowhere/Zone", nullptr},
        {"Europe", nullptr},   // a folder
        {"zone.tab", nullptr}, // not a zone file
        {"/nonexistent/EST5EDT", nullptr},
        // daylight saving time with no rule: the changes of the folder's posixrules
        {"XST-1XDT", nullptr},
        {"XST5XDT,", nullptr},
        {"<+0530>-5:30<+0630>", nullptr},
        {"XST-3XDT-4:30", own.c_str()},
        {"XST-3XDT,M10.1.0,M4.1.0/3", own.c_str()},
    };
    C_Library_Zone c_library;
    const auto zone = std::make_unique<Local_Zone>();
    for (const Case& form : cases) {
        c_library.Choose(form.tz, form.folder);
        zone->Load(form.tz, form.folder);
        Comparison comparison(*zone, std::string("TZ=") + (form.tz ? form.tz : "(unset)") +
                                         " TZDIR=" + (form.folder ? form.folder : "(unset)"));
        comparison.Over_Range(23 * Day + 3607);
        EXPECT_EQ(comparison.Differences(), 0) << comparison.Report();
    }
}

// A damaged zone file is not trusted: every shortened copy of a real file, and copies with
// each count of either header made too large, read without fault and fall back exactly as
// the C library falls back (the footer cut, a version 1 reading, or the name as a string).
TEST(Local_Time, DamagedZoneFilesFallBackLikeTheCLibrary) {
    SKIP_WITHOUT_ZONES();
    const std::string original = Read_Whole(Zone_Folder / "Europe/London");
    ASSERT_GT(original.size(), 1000u);
    Temporary_Folder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    for (std::size_t length = 0; length < original.size(); ++length) {
        files.emplace_back("cut/" + std::to_string(length), original.substr(0, length));
    }
    const std::size_t second_header = [&] {
        const std::size_t found = original.find("TZif", 4);
        return found == std::string::npos ? 0 : found;
    }();
    ASSERT_GT(second_header, 0u);
    for (const std::size_t header : {std::size_t{0}, second_header}) {
        for (std::size_t count = 0; count < 6; ++count) {
            for (const std::uint32_t value : {0xFFFFFFFFu, 0u, 1u}) {
                std::string bytes = original;
                const std::size_t at = header + 20 + count * 4;
                std::uint32_t old_value = 0;
                for (int i = 0; i < 4; ++i)
                    old_value = old_value << 8 | static_cast<unsigned char>(bytes[at + i]);
                const std::uint32_t put = value == 1u ? old_value + 1 : value;
                for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(put >> (24 - 8 * i));
                files.emplace_back("count/" + std::to_string(header) + "-" + std::to_string(count) +
                                       "-" + std::to_string(value),
                                   bytes);
            }
        }
    }
    std::string version_1 = original;
    version_1[4] = '\0';
    files.emplace_back("version1", version_1);
    std::string bad_type = original;
    bad_type[second_header + 44 + 9 * 3] = '\x7f'; // a transition to a type that is not there
    files.emplace_back("badtype", bad_type);
    std::string daylight_first = original; // before the first change: the first standard type
    const auto count_at = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(original[at + i]);
        return std::size_t{value};
    };
    daylight_first[second_header + 44 + count_at(second_header + 32) * 9 + 4] = '\1';
    files.emplace_back("daylightfirst", daylight_first);
    for (const auto& [name, bytes] : files) Write_Whole(folder.Path() / name, bytes);

    const std::int64_t instants[] = {-6000000000, From_1900,  -1000000000, 0,
                                     200000000,   700000000,  1000000000,  1200000000,
                                     1300000000,  1500000000, 1700000000,  2100000000,
                                     2200000000,  3000000000, 4000000000,  4100000000};
    C_Library_Zone c_library;
    const auto zone = std::make_unique<Local_Zone>();
    int differences = 0;
    std::string report;
    for (const auto& [name, bytes] : files) {
        // A footer cut right after a rule's M: the C library then reads its month table
        // out of bounds, so there is no result of its to agree with.
        if (bytes.size() > 1 && bytes[bytes.size() - 2] == 'M' && name.starts_with("cut/"))
            continue;
        c_library.Choose(name.c_str(), folder.Path().c_str());
        zone->Load(name.c_str(), folder.Path().c_str());
        Comparison comparison(*zone, name);
        for (const std::int64_t t : instants) comparison.At(t);
        if (comparison.Differences() > 0 && ++differences <= 10) report += comparison.Report();
    }
    EXPECT_EQ(differences, 0) << report;
}

// Beyond what any zone file needs: refused unread, so the name falls back to a TZ string.
TEST(Local_Time, AFileLargerThanAnyZoneFileIsRefused) {
    SKIP_WITHOUT_ZONES();
    Temporary_Folder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::string padded = Read_Whole(Zone_Folder / "Asia/Kolkata");
    padded.append(70 * 1024, '\0');
    Write_Whole(folder.Path() / "IST-2", padded);
    Write_Whole(folder.Path() / "Plain", Read_Whole(Zone_Folder / "Asia/Kolkata"));
    const auto zone = std::make_unique<Local_Zone>();
    const std::int64_t noon_2024 = 1718366400; // 2024-06-14 12:00 UTC
    zone->Load("IST-2", folder.Path().c_str());
    EXPECT_EQ(zone->At(noon_2024).Hour, 14) << "read as the TZ string IST-2";
    zone->Load("Plain", folder.Path().c_str());
    EXPECT_EQ(zone->At(noon_2024).Minute, 30) << "the same file unpadded is Kolkata's";
}

} // namespace
} // namespace platform
