// Benchmark program (Google Benchmark): saving and loading a 40-runner race, every text at
// its longest, as Save race details and Load race details do it. Save is the file's text
// and the atomic write with its two fsyncs, into FURLONIX_BENCH_FOLDER (default: a folder
// under /tmp); Save_Without_Sync is the same with the fsyncs left out, the program's own
// part, since what a sync costs is the disk's. Load is reading the file and checking every
// rule. Budget: 1 ms each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "storage/race_file.hpp"

namespace {

race::Race_Record Forty_Runners() {
    race::Race_Record race{};
    race.Details = {.Meeting = "Newmarket Rowley Mil",
                    .Flat = "Y",
                    .Going = 4,
                    .Race_Time = "14:05",
                    .Handicap = "Y",
                    .Field_Size = 40};
    for (int r = 1; r <= 40; ++r) {
        race.Runner_Names[r] = "Runner number " + std::to_string(r) + " with a long nam";
        auto& form = race.Runner_Form[r];
        form.Days_Since_Run = static_cast<std::uint16_t>(r * 7);
        form.Course_Winner = r % 3 == 0 ? "Y" : "N";
        form.Distance_Winner = r % 4 == 0 ? "Y" : "";
        for (int p = 1; p <= 3; ++p)
            form.Past_Races[p] = {.Value = 1000 * r + 17 * p,
                                  .Runners = 16,
                                  .Going = static_cast<std::uint8_t>(1 + (r + p) % 6),
                                  .Result = static_cast<std::uint8_t>(1 + (r * p) % 16),
                                  .Score = 0};
    }
    return race;
}

std::string Bench_Folder() {
    const char* given = std::getenv("FURLONIX_BENCH_FOLDER");
    const std::string folder =
        given && *given
            ? given
            : (std::filesystem::temp_directory_path() / "furlonix-race-file-bench").string();
    std::filesystem::create_directories(folder);
    return folder;
}

void Race_File_Text(benchmark::State& state) {
    const race::Race_Record race = Forty_Runners();
    for (auto _ : state) benchmark::DoNotOptimize(storage::Race_File_Text(race));
}

void Save_Race_File(benchmark::State& state) {
    const race::Race_Record race = Forty_Runners();
    const std::string path = Bench_Folder() + "/forty.json";
    for (auto _ : state) {
        const storage::File_Result saved = storage::Save_Race_File(path, race, 0755);
        if (!saved.Ok()) state.SkipWithError(saved.Error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(storage::Race_File_Text(race).size());
}

void Save_Without_Sync(benchmark::State& state) {
    storage::File_System.Sync = [](int) { return 0; };
    Save_Race_File(state);
    storage::File_System = storage::Real_File_System();
}

void Load_Race_File(benchmark::State& state) {
    const race::Race_Record race = Forty_Runners();
    const std::string path = Bench_Folder() + "/forty.json";
    if (const storage::File_Result saved = storage::Save_Race_File(path, race, 0755); !saved.Ok()) {
        state.SkipWithError(saved.Error.c_str());
        return;
    }
    race::Race_Record loaded{};
    for (auto _ : state) {
        const storage::File_Result result = storage::Load_Race_File(path, loaded);
        if (!result.Ok()) state.SkipWithError(result.Error.c_str());
        benchmark::DoNotOptimize(loaded);
    }
    if (storage::Race_File_Text(loaded) != storage::Race_File_Text(race))
        state.SkipWithError("the race read back is not the one saved");
}

} // namespace

BENCHMARK(Race_File_Text)->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Race_File)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Save_Without_Sync)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Load_Race_File)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
