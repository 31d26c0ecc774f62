// Where the running program's own file lies, so it can find what is installed with it
// (the manual viewer) wherever it was installed or built, whatever the current folder.
#pragma once

#include <string>

namespace support {

// The folder of the running program's file, from /proc/self/exe; empty when the system
// cannot tell.
std::string Program_Folder();

} // namespace support
