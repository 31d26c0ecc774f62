// The readers as the shipped program has them: each call goes to the readers' module,
// opened at the first call. The program is linked with this file in place of the readers
// themselves (the tests, the fuzz target and the bench link those directly).
//
// The module is looked for beside the program (a build folder) and then where the install
// puts it, FURLONIX_READERS_FOLDER from the program's folder; a program without it still
// runs, and each file it is asked to read is refused with the reason.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "race/race_file.hpp"
#include "race/rating_settings_file.hpp"
#include "race/readers/module.hpp"
#include "support/program_folder.hpp"

#ifndef FURLONIX_READERS_FOLDER
#error "FURLONIX_READERS_FOLDER: the install's folder of the module, from the program's"
#endif

namespace race {

namespace {

struct Loaded {
    const readers::Table* Table = nullptr;
    std::string Problem; // why there is no Table
};

Loaded Open_Module() {
    const std::string folder = support::Program_Folder();
    if (folder.empty()) return {nullptr, "the program's folder is unknown"};
    const std::string beside = folder + "/" + readers::Module_File;
    const std::string installed =
        folder + "/" FURLONIX_READERS_FOLDER "/" + std::string(readers::Module_File);
    const std::string* path = access(beside.c_str(), F_OK) == 0      ? &beside
                              : access(installed.c_str(), F_OK) == 0 ? &installed
                                                                     : nullptr;
    if (path == nullptr)
        return {nullptr, std::string(readers::Module_File) + " is missing (looked in " + folder +
                             " and " + folder + "/" FURLONIX_READERS_FOLDER ")"};
    // Code is run from it: only a file that no one but its owner (root or the user running
    // the program) could have written.
    struct stat status {};
    if (stat(path->c_str(), &status) != 0 || (status.st_uid != 0 && status.st_uid != geteuid()) ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {nullptr, *path + " may have been written by another user"};
    void* module = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return {nullptr, dlerror()};
    const auto* table = static_cast<const readers::Table*>(dlsym(module, readers::Table_Symbol));
    if (table == nullptr || !(table->Built == readers::Stamp{})) {
        dlclose(module);
        return {nullptr, *path + " is not this program's"};
    }
    return {table, {}};
}

// The module stays open for the rest of the run: a season is read through it.
const Loaded& Module() {
    static const Loaded loaded = Open_Module();
    return loaded;
}

File_Result No_Reader(const std::string& name) {
    return {name + ": cannot be read: " + Module().Problem};
}

} // namespace

File_Result Read_Race_Text(const std::string& text, const std::string& name, Race_Record& race) {
    if (Module().Table == nullptr) return No_Reader(name);
    return Module().Table->Read_Race_Text(text, name, race);
}

File_Result Read_Rating_Settings_Text(const std::string& text, const std::string& name,
                                      Rating_Settings& settings) {
    if (Module().Table == nullptr) return No_Reader(name);
    return Module().Table->Read_Rating_Settings_Text(text, name, settings);
}

} // namespace race
