// Benchmark program (Google Benchmark): the form model's fit on a generated season of a
// million runners (tests/common/form_season.hpp), as the fit command will run it once the
// book's pass has made the rows: one fit from nothing, then the training (seven lambdas on
// the lambda split, the fit of every training race) and the fit of every race that --store
// writes. Budget of the whole command, book pass included: 10 s and 256 MiB private memory;
// the rows alone are 144 MB.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "model/day_split.hpp"
#include "model/logit_fit.hpp"
#include "model/model_training.hpp"
#include "tests/common/form_season.hpp"

namespace {

constexpr std::size_t Runs = 1'000'000;

const model::Fit_Data& Season() {
    static const model::Fit_Data data = model_test::Draw_Season(
        {.Races = 1'000'000, .Seed = 1, .Most_Runs = Runs}, model_test::True_Weights());
    return data;
}

// The process's private memory: the pages it has written (as bench/private_memory.py
// counts it), in MiB.
double Private_Dirty_Mib() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Private_Dirty:", 0) == 0) {
            std::istringstream fields(line.substr(14));
            double kib = 0;
            fields >> kib;
            return kib / 1024;
        }
    return 0;
}

void Count_Season(benchmark::State& state) {
    const model::Fit_Data& data = Season();
    state.counters["runs"] = static_cast<double>(data.Runs());
    state.counters["races"] = static_cast<double>(data.Races().size());
    state.counters["threads"] = std::thread::hardware_concurrency();
}

void Fit_One_Lambda(benchmark::State& state) {
    const model::Fit_Data& data = Season();
    int iterations = 0;
    for (auto _ : state) {
        const model::Fit_Result fit = model::Fit_Logit(data, data.All(), model::Lambdas[3]);
        if (!fit.Converged) state.SkipWithError("the fit did not converge");
        iterations = fit.Iterations;
    }
    Count_Season(state);
    state.counters["newton_steps"] = iterations;
    state.counters["private_dirty_MiB"] = Private_Dirty_Mib();
}

void Train_And_Store(benchmark::State& state) {
    const model::Fit_Data& data = Season();
    const std::vector<model::Day_Number> days = data.Days();
    const model::Race_Range training{0, model::Held_Out_Split(days)};
    int steps = 0;
    for (auto _ : state) {
        steps = 0;
        const std::optional<model::Model_Training> trained =
            model::Train_Model(data, training, [&](int) {
                ++steps;
                return true;
            });
        if (!trained || !trained->Fit.Converged) {
            state.SkipWithError("the training did not converge");
            break;
        }
        const model::Fit_Result stored =
            model::Fit_Logit(data, data.All(), trained->Lambda, trained->Fit.Feature_Weights);
        if (!stored.Converged) state.SkipWithError("the fit of every race did not converge");
        steps += stored.Iterations;
    }
    Count_Season(state);
    state.counters["newton_steps"] = steps;
    state.counters["private_dirty_MiB"] = Private_Dirty_Mib();
}

} // namespace

BENCHMARK(Fit_One_Lambda)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Train_And_Store)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
