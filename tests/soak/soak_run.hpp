// The soak: the whole program on the virtual console, fed one random key (or mouse step) at
// every wait, with the invariants checked before each. The keys are drawn from a seeded
// generator weighted toward what the screens use, so a failing run is replayed exactly by
// its seed. When the program ends through the quit question it is started again; ending in
// any other way is a fault.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace soak {

struct Soak_Options {
    std::uint64_t Seed = 1;
    long Keys = 100000; // inputs fed in all, across restarts
};

struct Soak_Report {
    long Inputs_Fed = 0;
    int Program_Runs = 0;
    int Most_Runners = 0;                        // the largest Field_Size seen
    int Analyses_With_Runners = 0;               // result windows shown with two or more runners
    std::map<std::string, long> Waits_By_Screen; // where the program was waiting
    std::string Fault; // empty when every invariant held; else what broke and how to replay
};

Soak_Report Run_Soak(const Soak_Options& options);

// The report as a few lines for the log.
std::string Describe(const Soak_Report& report);

} // namespace soak
