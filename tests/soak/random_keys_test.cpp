// A short soak with a fixed seed, part of every test run. FURLONIX_SOAK_SEED and
// FURLONIX_SOAK_KEYS replay another seed or run longer (tools/soak.sh sets both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/soak/soak_run.hpp"

namespace {

long Setting(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::stol(text, nullptr, 0) : otherwise;
}

TEST(Soak, Random_Keys_Keep_Every_Invariant_Through_Every_Screen) {
    soak::Soak_Options options;
    options.Seed = static_cast<std::uint64_t>(Setting("FURLONIX_SOAK_SEED", 20260101));
    options.Keys = Setting("FURLONIX_SOAK_KEYS", 100000);
    std::cout << "soak seed " << options.Seed << ", " << options.Keys << " inputs" << std::endl;

    const soak::Soak_Report report = soak::Run_Soak(options);
    std::cout << soak::Describe(report) << std::endl;

    EXPECT_TRUE(report.Fault.empty()) << report.Fault;
    EXPECT_EQ(report.Inputs_Fed, options.Keys);
    // The run must reach the deep screens, or it proves little about them.
    for (const char* screen :
         {"menu", "race details", "quit question", "result window", "configure"})
        EXPECT_GT(report.Waits_By_Screen.count(screen), 0u) << screen << " never reached";
    // Nor if it never gets as far as an answer to check.
    EXPECT_GT(report.Analyses_With_Runners, 0) << "no analysis of a race with runners";
}

} // namespace
