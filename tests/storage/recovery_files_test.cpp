// One recovery file per running instance: the slots' names, claims that skip what live
// instances hold and what ended ones left, locks that outlive the atomic renames and die
// with their process, and the tidying at start.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "storage/recovery_files.hpp"
#include "storage/safe_files.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using file_test::Contents_Of;
using file_test::Put_File;

TEST(Recovery_Files, Slot_Names_Read_Back_And_Nothing_Else_Is_One) {
    for (const int slot : {1, 2, 10, storage::Max_Recovery_Slots}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(storage::Recovery_Slot_Of(storage::Recovery_File_Name(slot)), slot);
    }
    EXPECT_EQ(storage::Recovery_File_Name(1), "last-race.json");
    EXPECT_EQ(storage::Recovery_File_Name(3), "last-race-3.json");
    for (const char* name :
         {"last-race-1.json", "last-race-02.json", "last-race-x.json", "last-racer.json",
          "last-race-.json", "last-race-100.json", "last-race.json.lock", "Kempton.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(storage::Recovery_Slot_Of(name), 0);
    }
}

class Recovery_Test : public ::testing::Test {
protected:
    std::string Folder() const { return folder / "state"; }
    std::string Slot(int n) const { return Folder() + "/" + storage::Recovery_File_Name(n); }
    file_test::Temporary_Folder folder;
};

TEST_F(Recovery_Test, Claims_Skip_Live_Instances_And_Races_Left_Behind) {
    storage::Recovery_Claim first, second;
    ASSERT_TRUE(first.Claim(Folder(), 0700).Ok());
    ASSERT_TRUE(second.Claim(Folder(), 0700).Ok());
    EXPECT_EQ(first.Path(), Slot(1));
    EXPECT_EQ(second.Path(), Slot(2));

    // The second instance ends after keeping a race: the next instance takes its slot, and
    // the race moves to a free one rather than be written over.
    Put_File(Slot(2), "left behind");
    second.Release();
    storage::Recovery_Claim third;
    ASSERT_TRUE(third.Claim(Folder(), 0700).Ok());
    EXPECT_EQ(third.Path(), Slot(2));
    EXPECT_FALSE(std::filesystem::exists(Slot(2)));
    EXPECT_EQ(Contents_Of(Slot(3)), "left behind");
    EXPECT_EQ(storage::Unheld_Recovery_Files(Folder()), std::vector<std::string>{Slot(3)});

    // A slot let go before anything was kept is free again.
    first.Release();
    storage::Recovery_Claim fourth;
    ASSERT_TRUE(fourth.Claim(Folder(), 0700).Ok());
    EXPECT_EQ(fourth.Path(), Slot(1));
}

TEST_F(Recovery_Test, Only_Files_Nobody_Holds_Are_Left_Behind_Even_After_Atomic_Writes) {
    storage::Recovery_Claim own, other;
    ASSERT_TRUE(own.Claim(Folder(), 0700).Ok());
    ASSERT_TRUE(other.Claim(Folder(), 0700).Ok());
    // Each write renames a new file over the old one; the locks are on files of their own.
    for (int write = 0; write < 2; ++write) {
        ASSERT_TRUE(storage::Write_File_Atomically(own.Path(), "own", 0700).Ok());
        ASSERT_TRUE(storage::Write_File_Atomically(other.Path(), "other", 0700).Ok());
    }
    Put_File(Slot(3), "from a Furlonix without locks");
    EXPECT_EQ(storage::Unheld_Recovery_Files(Folder()), std::vector<std::string>{Slot(3)});
    other.Release();
    EXPECT_EQ(storage::Unheld_Recovery_Files(Folder()),
              (std::vector<std::string>{Slot(2), Slot(3)}));
}

TEST_F(Recovery_Test, A_Killed_Instance_Lets_Go_Of_Its_File) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        storage::Recovery_Claim claim;
        const bool kept = claim.Claim(Folder(), 0700).Ok() &&
                          storage::Write_File_Atomically(claim.Path(), "typed", 0700).Ok();
        const char done = kept ? 'y' : 'n';
        (void)!write(ready[1], &done, 1);
        pause(); // until killed
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    ASSERT_EQ(done, 'y');
    EXPECT_TRUE(storage::Unheld_Recovery_Files(Folder()).empty()) << "held while it runs";
    storage::Recovery_Claim meanwhile;
    ASSERT_TRUE(meanwhile.Claim(Folder(), 0700).Ok());
    EXPECT_EQ(meanwhile.Path(), Slot(2));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(storage::Unheld_Recovery_Files(Folder()), std::vector<std::string>{Slot(1)});
    EXPECT_EQ(Contents_Of(Slot(1)), "typed");
    close(ready[0]);
    close(ready[1]);
}

TEST_F(Recovery_Test, At_Start_Only_Saved_Races_Nobody_Holds_Are_Removed) {
    const std::string races = folder / "races";
    ASSERT_TRUE(storage::Write_File_Atomically(races + "/kempton.json", "race K", 0755).Ok());
    storage::Recovery_Claim held, ended_saved, ended_unsaved;
    for (storage::Recovery_Claim* claim : {&held, &ended_saved, &ended_unsaved}) {
        ASSERT_TRUE(claim->Claim(Folder(), 0700).Ok());
    }
    Put_File(Slot(1), "race K");          // saved, but its instance still runs
    Put_File(Slot(2), "race K");          // saved, its instance ended
    Put_File(Slot(3), "race K, changed"); // never saved
    ended_saved.Release();
    ended_unsaved.Release();
    storage::Remove_Saved_Recovery_Files(Folder(), races);
    EXPECT_EQ(
        file_test::Names_In(Folder()),
        (std::set<std::string>{"last-race.json", "last-race.json.lock", "last-race-2.json.lock",
                               "last-race-3.json", "last-race-3.json.lock"}));
}

} // namespace
