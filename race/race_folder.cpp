// Listing a folder's race files.
#include "race/race_folder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace race {

// Scans one folder without going into its subfolders, keeps the entries that pass a name test and
// then a stat, and sorts them. A folder that cannot be opened gives an empty list, so the caller
// must look at result to tell a failure from a folder without races.
std::vector<Race_File_Entry> List_Race_Files(const std::string& folder, File_Order order,
                                             File_Result& result) {
    result = {};
    std::vector<Race_File_Entry> entries;
    DIR* directory = opendir(folder.c_str());
    if (!directory) {
        if (errno != ENOENT) result.Error = folder + ": " + std::strerror(errno);
        return entries;
    }
    const std::string prefix = folder.ends_with("/") ? folder : folder + "/";
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.starts_with(".") || !name.ends_with(".json")) continue;
        Race_File_Entry file{prefix + name, name, 0};
        struct stat status {};
        // stat follows links, so a link to a regular file counts. A file removed since readdir
        // named it is skipped silently.
        if (stat(file.Path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        file.Modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                        status.st_mtim.tv_nsec;
        entries.push_back(std::move(file));
    }
    closedir(directory);
    // Names within a folder are unique, so the order never depends on how readdir happened to
    // deliver them.
    std::sort(entries.begin(), entries.end(), [order](const auto& a, const auto& b) {
        if (order == File_Order::Newest_First && a.Modified != b.Modified)
            return a.Modified > b.Modified;
        return a.Name < b.Name;
    });
    return entries;
}

} // namespace race
