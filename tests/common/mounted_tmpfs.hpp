// A small file system of one's own (tmpfs) for a test of a full disk or a read-only one,
// which only a user with the right to mount can have.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>

namespace file_test {

// A small file system of its own, mounted for one test. Needs the right to mount.
class Mounted_Tmpfs {
public:
    Mounted_Tmpfs(const std::string& at, const char* options) : At_(at) {
        mkdir(at.c_str(), 0755);
        Mounted_ = mount("furlonix-test", at.c_str(), "tmpfs", 0, options) == 0;
        Reason_ = Mounted_ ? "" : std::strerror(errno);
    }
    ~Mounted_Tmpfs() {
        if (Mounted_) umount2(At_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return Mounted_; }
    const std::string& Reason() const { return Reason_; }
    void Read_Only() { mount(nullptr, At_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr); }

private:
    std::string At_;
    bool Mounted_ = false;
    std::string Reason_;
};

} // namespace file_test
