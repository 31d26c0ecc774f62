// A folder of one's own under the system's temporary folder, removed with everything in it
// when the test ends, and small file helpers for the tests of the race files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace file_test {

class Temporary_Folder {
public:
    Temporary_Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "furlonix-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder: " + pattern);
        Path_ = pattern;
    }
    ~Temporary_Folder() {
        std::error_code ignored;
        std::filesystem::permissions(Path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Path_, ignored);
    }
    Temporary_Folder(const Temporary_Folder&) = delete;
    Temporary_Folder& operator=(const Temporary_Folder&) = delete;

    const std::string& Path() const { return Path_; }
    std::string operator/(const std::string& name) const { return Path_ + "/" + name; }

private:
    std::string Path_;
};

// Points every variable the program finds a place by into folder (HOME, under which the
// defaults lie, the XDG folders and our own overrides), so that no test reads or writes
// the user's races, last race, settings, form book or form model, whatever the user's
// environment names. Each override names the file its XDG folder would give, so a test may
// look for it by either; tests/common/own_places.py is the same for the Python tests.
inline void Use_File_Places_In(const Temporary_Folder& folder) {
    setenv("HOME", (folder / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("FURLONIX_FORMBOOK", (folder / "data/furlonix/formbook.sqlite").c_str(), 1);
    setenv("FURLONIX_RACES", (folder / "races").c_str(), 1);
    setenv("FURLONIX_RATING", (folder / "config/furlonix/rating.json").c_str(), 1);
    setenv("FURLONIX_MODEL", (folder / "config/furlonix/model.json").c_str(), 1);
}

inline std::string Contents_Of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Put_File(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// The names in a folder, dot files included: a temporary file left behind shows here.
inline std::set<std::string> Names_In(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace file_test
