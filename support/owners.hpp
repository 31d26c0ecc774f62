// Owners of what the system and the C libraries hand out: a file descriptor, a folder
// listing, a buffer from malloc. Each is let go of when its owner goes, on every path out
// of a function (an exception's too), so no branch has a close or a free of its own.
#pragma once

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <utility>

namespace support {

// A file descriptor with one owner: moved, never copied; closed by the owner's end, by
// Reset or by Close. It closes through a call of the opener's choosing, so a descriptor
// opened through a test's seam is closed through it too.
class Unique_Fd {
public:
    using Close_Call = int (*)(int fd);
    // The C library's close, for a descriptor opened without a seam.
    static int System_Close(int fd);

    Unique_Fd() = default;
    explicit Unique_Fd(int fd, Close_Call close = System_Close) : Fd_(fd), Close_(close) {}
    Unique_Fd(Unique_Fd&& other) noexcept
        : Fd_(std::exchange(other.Fd_, -1)), Close_(other.Close_) {}
    Unique_Fd& operator=(Unique_Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            Fd_ = std::exchange(other.Fd_, -1);
            Close_ = other.Close_;
        }
        return *this;
    }
    Unique_Fd(const Unique_Fd&) = delete;
    Unique_Fd& operator=(const Unique_Fd&) = delete;
    ~Unique_Fd() { Reset(); }

    int Get() const { return Fd_; }
    bool Valid() const { return Fd_ >= 0; }
    // The descriptor, no longer owned: the caller closes it.
    [[nodiscard]] int Release() { return std::exchange(Fd_, -1); }
    // Closes the descriptor held, if any, keeping errno: a failure's reason survives the
    // owner's end. A close whose outcome matters is Close.
    void Reset();
    // Closes it now: 0, or -1 with errno set (close can report a write the system deferred).
    // Nothing held is 0.
    [[nodiscard]] int Close();

private:
    int Fd_ = -1;
    Close_Call Close_ = System_Close;
};

// A folder listing (opendir) with one owner, closed by its end.
struct Folder_Closer {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Unique_Folder = std::unique_ptr<DIR, Folder_Closer>;

// A buffer a C library allocated with malloc for its caller to free (libunistring's
// results), freed by its owner's end.
struct Free_Deleter {
    void operator()(void* buffer) const { std::free(buffer); }
};
template <typename T> using Unique_Malloc = std::unique_ptr<T, Free_Deleter>;

} // namespace support
