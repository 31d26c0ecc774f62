// The descriptor's owner: closed exactly once by whoever holds it last, handed over by a
// move or Release, and a close's failure told by Close but never by Reset or the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/owners.hpp"

namespace {

using support::Unique_Fd;

bool Is_Open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(Unique_Fd, Is_Closed_Once_By_Whoever_Holds_It_Last) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        Unique_Fd first(ends[0]);
        Unique_Fd moved = std::move(first);
        EXPECT_FALSE(first.Valid());
        Unique_Fd last(ends[1]);
        last = std::move(moved); // closes the write end it held
        EXPECT_FALSE(Is_Open(ends[1]));
        EXPECT_EQ(last.Get(), ends[0]);
        EXPECT_TRUE(Is_Open(ends[0]));
    }
    EXPECT_FALSE(Is_Open(ends[0]));

    ASSERT_EQ(::pipe(ends), 0);
    int kept = -1;
    {
        Unique_Fd owner(ends[0]);
        kept = owner.Release();
        Unique_Fd(ends[1]).Reset();
    }
    EXPECT_EQ(kept, ends[0]);
    EXPECT_TRUE(Is_Open(kept));
    EXPECT_FALSE(Is_Open(ends[1]));
    ::close(kept);
}

std::vector<int> Closed;
int Failing_Close(int fd) {
    Closed.push_back(fd);
    errno = EIO;
    return -1;
}

TEST(Unique_Fd, Close_Tells_How_It_Went_And_Reset_Keeps_Errno) {
    Closed.clear();
    Unique_Fd told(7, Failing_Close);
    errno = 0;
    EXPECT_EQ(told.Close(), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(told.Close(), 0); // nothing held any more
    {
        Unique_Fd unheard(8, Failing_Close);
        Unique_Fd moved(std::move(unheard)); // the call goes with the descriptor
        errno = ENOENT;
        moved.Reset();
        EXPECT_EQ(errno, ENOENT);
        Unique_Fd(9, Failing_Close);
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_EQ(Closed, (std::vector<int>{7, 8, 9}));
}

} // namespace
