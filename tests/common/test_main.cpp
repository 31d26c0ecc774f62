// The main of every unit test program. Before any test runs, every place the program keeps
// a file points into a folder of this run's own, so that a test that reaches the races,
// the last race, the settings, the form book or the form model without a fixture saying
// where still never meets the user's files. A fixture that wants a fresh folder for each
// test calls Use_File_Places_In itself.
#include <gtest/gtest.h>

#include "tests/common/temporary_folder.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const file_test::Temporary_Folder places;
    file_test::Use_File_Places_In(places);
    return RUN_ALL_TESTS();
}
