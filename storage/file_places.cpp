// The file places from the environment. An unset or empty XDG variable means its default,
// and so does a relative one: the XDG rules call a relative base directory invalid. Our own
// FURLONIX_* variables name the place itself and may be relative to the working folder.
#include "storage/file_places.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace storage {

namespace {

std::string Value_Of(Environment_Lookup lookup, const char* name) {
    const char* value = lookup(name);
    return value ? std::string(value) : std::string();
}

// HOME, or the home folder of the user when HOME is unset (as a login shell would set it).
std::string Home_Folder(Environment_Lookup lookup) {
    std::string home = Value_Of(lookup, "HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    while (!home.empty() && home.back() == '/')
        home.pop_back(); // "/" gives "/.config", not "//.config"
    return home;
}

// The XDG base directory named by variable when it is absolute, else home + fallback.
std::string Base_Folder(Environment_Lookup lookup, const char* variable, const char* fallback) {
    std::string base = Value_Of(lookup, variable);
    if (!base.empty() && base.front() == '/') {
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base;
    }
    return Home_Folder(lookup) + fallback;
}

} // namespace

const char* Process_Environment(const char* name) {
    return std::getenv(name);
}

std::string Races_Folder(Environment_Lookup lookup) {
    if (std::string own = Value_Of(lookup, "FURLONIX_RACES"); !own.empty()) return own;
    return Base_Folder(lookup, "XDG_DATA_HOME", "/.local/share") + "/furlonix/races";
}

std::string State_Folder(Environment_Lookup lookup) {
    return Base_Folder(lookup, "XDG_STATE_HOME", "/.local/state") + "/furlonix";
}

std::string Rating_Settings_File(Environment_Lookup lookup) {
    if (std::string own = Value_Of(lookup, "FURLONIX_RATING"); !own.empty()) return own;
    return Base_Folder(lookup, "XDG_CONFIG_HOME", "/.config") + "/furlonix/rating.json";
}

std::string Form_Book_File(Environment_Lookup lookup) {
    if (std::string own = Value_Of(lookup, "FURLONIX_FORMBOOK"); !own.empty()) return own;
    return Base_Folder(lookup, "XDG_DATA_HOME", "/.local/share") + "/furlonix/formbook.sqlite";
}

std::string Form_Model_File(Environment_Lookup lookup) {
    if (std::string own = Value_Of(lookup, "FURLONIX_MODEL"); !own.empty()) return own;
    return Base_Folder(lookup, "XDG_CONFIG_HOME", "/.config") + "/furlonix/model.json";
}

} // namespace storage
