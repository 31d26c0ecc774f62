// The descriptor's owner: the one place that closes a descriptor it holds.
#include "support/owners.hpp"

#include <cerrno>
#include <unistd.h>

namespace support {

int Unique_Fd::System_Close(int fd) {
    return ::close(fd);
}

void Unique_Fd::Reset() {
    if (Fd_ < 0) return;
    const int kept = errno;
    (void)Close_(std::exchange(Fd_, -1)); // only Close tells how a close went
    errno = kept;
}

int Unique_Fd::Close() {
    if (Fd_ < 0) return 0;
    return Close_(std::exchange(Fd_, -1));
}

} // namespace support
