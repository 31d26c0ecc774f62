// Where the running program's own file lies, so it can find the programs installed beside
// it (the manual viewer) wherever it was installed or built, whatever the current folder.
#pragma once

#include <string>

namespace platform {

// The folder of the running program's file, from /proc/self/exe; empty when the system
// cannot tell.
std::string Program_Folder();

} // namespace platform
