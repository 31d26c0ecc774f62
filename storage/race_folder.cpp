// Listing a folder's race files, and the names they are given.
#include "storage/race_folder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string.h> // strverscmp, glibc's
#include <sys/stat.h>

#include "support/owners.hpp"
#include "support/shown_text.hpp"

namespace storage {

namespace {

// The folder opened for listing, or nothing with result telling why (nothing for a folder
// that does not exist).
support::Unique_Folder Open_Folder(const std::string& folder, File_Result& result) {
    result = {};
    support::Unique_Folder directory(opendir(folder.c_str()));
    if (!directory && errno != ENOENT)
        result.Error = support::Shown_Text(folder) + ": " + std::strerror(errno);
    return directory;
}

} // namespace

bool Is_Race_File_Name(std::string_view name) {
    return !name.starts_with(".") && name.ends_with(".json");
}

std::string Path_In_Folder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!folder.ends_with("/")) path += '/';
    return path += name;
}

std::string Offered_File_Name(const race::Race_Details& details) {
    const std::string source =
        std::string(details.Meeting.view()) + " " + std::string(details.Race_Time.view());
    std::string name;
    for (const char c : source) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (kept) {
            name += c;
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name.empty() ? "race" : name.substr(0, Offered_Name_Length);
}

std::vector<Race_File_Entry> List_Race_Files(const std::string& folder, File_Result& result) {
    std::vector<Race_File_Entry> entries;
    const support::Unique_Folder directory = Open_Folder(folder, result);
    if (!directory) return entries;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (!Is_Race_File_Name(name)) continue;
        Race_File_Entry file{Path_In_Folder(folder, name), name, 0};
        struct stat status {};
        if (stat(file.Path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        file.Modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                        status.st_mtim.tv_nsec;
        entries.push_back(std::move(file));
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.Modified != b.Modified) return a.Modified > b.Modified;
        return a.Name < b.Name;
    });
    return entries;
}

Race_File_Names List_Race_File_Names(const std::string& folder, File_Result& result) {
    Race_File_Names files;
    const support::Unique_Folder directory = Open_Folder(folder, result);
    if (!directory) return files;
    // Two passes: the first measures, so the blocks never grow (growing holds the old
    // block and the new at once).
    for (const bool measuring : {true, false}) {
        std::size_t bytes = 0, count = 0;
        while (const dirent* entry = readdir(directory.get())) {
            const std::string_view name = entry->d_name;
            if (!Is_Race_File_Name(name)) continue;
            if (measuring) {
                bytes += name.size() + 1;
                ++count;
            } else if (files.Names.size() + name.size() + 1 <= files.Names.capacity()) {
                // a file that came since the first pass is left for the next run
                files.Starts.push_back(static_cast<std::uint32_t>(files.Names.size()));
                files.Names.append(name);
                files.Names.push_back('\0');
            }
        }
        if (measuring) {
            files.Names.reserve(bytes);
            files.Starts.reserve(count);
            rewinddir(directory.get());
        }
    }
    // Natural order, so that a season numbered race1, race2 ... race10 goes in that order
    // and not with race10 second.
    std::sort(files.Starts.begin(), files.Starts.end(), [&](std::uint32_t a, std::uint32_t b) {
        return strverscmp(files.Names.c_str() + a, files.Names.c_str() + b) < 0;
    });
    return files;
}

} // namespace storage
