// The running program's folder, read from the link the kernel keeps for it: argv[0] may
// be a bare name found along PATH, or relative to a folder left since.
#include "support/program_folder.hpp"

#include <unistd.h>

#include <climits>

namespace support {

std::string Program_Folder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
    std::string folder(path, static_cast<std::size_t>(length));
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : folder.substr(0, slash);
}

} // namespace support
