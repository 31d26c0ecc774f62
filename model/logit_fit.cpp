// Newton's method on the penalised conditional logit. The rows stay as the data holds them
// (floats, one copy): each pass standardises one block of whole races at a time into
// doubles, so that sums over a million runners keep their digits and each thread needs
// room for one block only.
#include "model/logit_fit.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>
#include <utility>

#include <Eigen/Dense>

namespace model {

namespace {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

// Runners standardised at once: enough for the matrix products to run at speed, little
// enough (300 KB) to stay in cache; measured best of 256 to 4096.
constexpr std::size_t Block_Rows = 1024;
// Enough slices of blocks to keep every thread busy to the end of a pass, few enough that
// their sums (a Hessian each) cost little.
constexpr std::size_t Slices = 64;

// The fit's passes share the blocks out among this many threads (or as many as the
// machine has cores, if fewer): the Hessian of a million runners is some 650 million
// multiply-adds a pass.
constexpr unsigned Most_Threads = 8;

unsigned Fit_Threads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, Most_Threads);
}

// A group of whole one-winner races, fitted together.
struct Race_Block {
    std::size_t First_Race = 0, Last_Race = 0; // indexes into the problem's races
    std::size_t Rows = 0;
};

// The value of the objective at b, and where asked its gradient and Hessian.
struct Evaluation {
    double Objective = 0;
    double Log_Loss = 0;
    Vector Gradient;
    Matrix Hessian;
};

// One fit's races and standardisation.
class Logit_Problem {
public:
    Logit_Problem(const Fit_Data& data, Race_Range range, double lambda) : Lambda_(lambda) {
        Rows_ = data.Rows().data();
        for (const Fit_Race& race : data.Races().subspan(range.First, range.Count()))
            if (race.Winner >= 0) Races_.push_back(race);
        for (const Fit_Race& race : Races_) Runners_ += race.Runners;
        Standardise();
        Make_Blocks();
    }

    std::int64_t Races() const { return static_cast<std::int64_t>(Races_.size()); }
    std::int64_t Runners() const { return Runners_; }
    const std::vector<int>& Varying() const { return Varying_; }
    const Feature_Values& Mean() const { return Mean_; }
    const Feature_Values& Deviation() const { return Deviation_; }

    Evaluation Evaluate(const Vector& b, bool derivatives) const {
        const Eigen::Index size = b.size();
        // The blocks are cut into a fixed number of slices of neighbouring blocks; each
        // thread takes the next slice not yet taken, and the slices' sums are added up in
        // their order, so the answer is the same however many threads there are.
        const std::size_t slices = std::min(Slices, Blocks_.size());
        std::vector<Evaluation> parts(slices);
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            Block_Scratch scratch;
            for (std::size_t slice = next++; slice < slices; slice = next++) {
                Evaluation& part = parts[slice];
                part.Gradient = Vector::Zero(size);
                if (derivatives) part.Hessian = Matrix::Zero(size, size);
                for (std::size_t block = slice * Blocks_.size() / slices;
                     block < (slice + 1) * Blocks_.size() / slices; ++block)
                    Evaluate_Block(Blocks_[block], b, derivatives, scratch, part);
            }
        };
        {
            std::vector<std::jthread> threads;
            const std::size_t count = std::min<std::size_t>(Fit_Threads(), slices);
            for (std::size_t t = 1; t < count; ++t) threads.emplace_back(work);
            work();
        }
        Evaluation at;
        at.Gradient = Vector::Zero(size);
        if (derivatives) at.Hessian = Matrix::Zero(size, size);
        double loss = 0;
        for (const Evaluation& part : parts) {
            loss += part.Log_Loss;
            if (!derivatives || size == 0) continue;
            at.Gradient += part.Gradient;
            at.Hessian += part.Hessian;
        }
        const double races = static_cast<double>(Races_.size());
        at.Log_Loss = loss / races;
        at.Objective = at.Log_Loss + Lambda_ / 2 * b.squaredNorm();
        if (derivatives) {
            at.Gradient = at.Gradient / races + Lambda_ * b;
            at.Hessian /= races;
            at.Hessian.diagonal().array() += Lambda_;
            Matrix full = at.Hessian.selfadjointView<Eigen::Lower>();
            at.Hessian = std::move(full);
        }
        return at;
    }

private:
    // What one thread works a block in, kept from block to block.
    struct Block_Scratch {
        Matrix Z, Scaled, Means;
        Vector Chances;
    };

    // Adds one block's sums to part: its races' -ln(the winner's chance) (to Log_Loss) and,
    // where asked, their gradient and the lower half of their Hessian, not yet averaged.
    void Evaluate_Block(const Race_Block& block, const Vector& b, bool derivatives,
                        Block_Scratch& scratch, Evaluation& part) const {
        const Eigen::Index size = b.size();
        Matrix& z = scratch.Z;
        Vector& chances = scratch.Chances;
        Matrix& means = scratch.Means;
        Standardised_Block(block, z);
        // The scores, until each race turns its own into chances. Without a feature that
        // varies every score is 0 (and Eigen is not asked for empty products).
        if (size > 0)
            chances.noalias() = z * b;
        else
            chances.setZero(static_cast<Eigen::Index>(block.Rows));
        if (derivatives && size > 0)
            means.resize(static_cast<Eigen::Index>(block.Last_Race - block.First_Race), size);
        double loss = 0;
        Eigen::Index row = 0;
        for (std::size_t r = block.First_Race; r < block.Last_Race; ++r) {
            const Fit_Race& race = Races_[r];
            auto field = chances.segment(row, race.Runners);
            const double highest = field.maxCoeff();
            const double winner = field(race.Winner);
            field = (field.array() - highest).exp();
            const double sum = field.sum();
            loss += std::log(sum) + highest - winner;
            if (derivatives && size > 0) {
                field /= sum;
                // The race's part of the gradient: its mean runner less its winner.
                means.row(static_cast<Eigen::Index>(r - block.First_Race)).noalias() =
                    field.transpose() * z.middleRows(row, race.Runners);
                part.Gradient -= z.row(row + race.Winner).transpose();
            }
            row += race.Runners;
        }
        part.Log_Loss += loss;
        if (!derivatives || size == 0) return;
        part.Gradient += means.colwise().sum().transpose();
        // X' diag(p) X as (diag(sqrt p) X)' (diag(sqrt p) X), less each race's mean outer
        // product: both symmetric, so only the lower half is made.
        scratch.Scaled = chances.array().sqrt().matrix().asDiagonal() * z;
        part.Hessian.selfadjointView<Eigen::Lower>().rankUpdate(scratch.Scaled.transpose());
        part.Hessian.selfadjointView<Eigen::Lower>().rankUpdate(means.transpose(), -1.0);
    }

    // The features that vary over the runners fitted, with their means and deviations.
    // A feature varies when some runner's value differs from another's: a test on the
    // values themselves, since a deviation worked out of equal values may come out a
    // rounding error above 0.
    void Standardise() {
        std::array<double, Feature_Count> sum{}, low{}, high{};
        low.fill(std::numeric_limits<double>::infinity());
        high.fill(-std::numeric_limits<double>::infinity());
        For_Each_Row([&](const float* row) {
            for (int k = 0; k < Feature_Count; ++k) {
                sum[k] += row[k];
                low[k] = std::min(low[k], double{row[k]});
                high[k] = std::max(high[k], double{row[k]});
            }
        });
        if (Runners_ == 0) return;
        for (int k = 0; k < Feature_Count; ++k) Mean_[k] = sum[k] / static_cast<double>(Runners_);
        std::array<double, Feature_Count> squares{};
        For_Each_Row([&](const float* row) {
            for (int k = 0; k < Feature_Count; ++k) {
                const double off = row[k] - Mean_[k];
                squares[k] += off * off;
            }
        });
        for (int k = 0; k < Feature_Count; ++k) {
            if (!(low[k] < high[k])) continue;
            Varying_.push_back(k);
            Deviation_[k] = std::sqrt(squares[k] / static_cast<double>(Runners_));
        }
    }

    template <typename Visit> void For_Each_Row(Visit&& visit) const {
        for (const Fit_Race& race : Races_)
            for (std::uint32_t row = race.First_Row; row < race.First_Row + race.Runners; ++row)
                visit(Rows_ + std::size_t{row} * Feature_Count);
    }

    void Make_Blocks() {
        Race_Block block;
        for (std::size_t r = 0; r < Races_.size(); ++r) {
            if (block.Rows + Races_[r].Runners > Block_Rows) {
                Blocks_.push_back(block);
                block = {r, r, 0};
            }
            block.Last_Race = r + 1;
            block.Rows += Races_[r].Runners;
        }
        if (block.Rows > 0) Blocks_.push_back(block);
    }

    // The block's runners, standardised, one row each, the varying features only.
    void Standardised_Block(const Race_Block& block, Matrix& z) const {
        const Eigen::Index columns = static_cast<Eigen::Index>(Varying_.size());
        z.resize(static_cast<Eigen::Index>(block.Rows), columns);
        Eigen::Index out = 0;
        for (std::size_t r = block.First_Race; r < block.Last_Race; ++r) {
            const Fit_Race& race = Races_[r];
            for (std::uint32_t row = race.First_Row; row < race.First_Row + race.Runners;
                 ++row, ++out) {
                const float* values = Rows_ + std::size_t{row} * Feature_Count;
                for (Eigen::Index c = 0; c < columns; ++c) {
                    const int k = Varying_[static_cast<std::size_t>(c)];
                    z(out, c) = (values[k] - Mean_[k]) / Deviation_[k];
                }
            }
        }
    }

    const float* Rows_ = nullptr;
    double Lambda_ = 0;
    std::vector<Fit_Race> Races_;
    std::int64_t Runners_ = 0;
    std::vector<int> Varying_;
    Feature_Values Mean_{}, Deviation_{};
    std::vector<Race_Block> Blocks_;
};

// Armijo's rule: a step must win at least this share of what the slope promises.
constexpr double Sufficient_Decrease = 1e-4;
// Below this promised decrease the rounding of the objective, a sum over up to a million
// races, could hide it: the step is then taken whole, as Newton's method may this near
// the answer.
constexpr double Smallest_Visible_Decrease = 1e-10;
constexpr int Most_Iterations = 100;
constexpr int Most_Halvings = 40;

} // namespace

Fit_Result Fit_Logit(const Fit_Data& data, Race_Range range, double lambda, const Weights& start,
                     const Fit_Progress& progress) {
    const Logit_Problem problem(data, range, lambda);
    Fit_Result fit;
    fit.Races = problem.Races();
    fit.Runners = problem.Runners();
    fit.Lambda = lambda;
    if (fit.Races == 0) return fit;
    fit.Mean = problem.Mean();
    fit.Deviation = problem.Deviation();
    const std::vector<int>& varying = problem.Varying();
    const Eigen::Index size = static_cast<Eigen::Index>(varying.size());

    Vector b(size);
    for (Eigen::Index c = 0; c < size; ++c) {
        const int k = varying[static_cast<std::size_t>(c)];
        b(c) = start[k] * fit.Deviation[k];
    }
    Evaluation at = problem.Evaluate(b, true);
    for (;;) {
        if (size == 0 || at.Gradient.lpNorm<Eigen::Infinity>() <= Gradient_Tolerance) {
            fit.Converged = true;
            break;
        }
        if (fit.Iterations == Most_Iterations) break;
        ++fit.Iterations;
        // The Hessian is positive definite (lambda is added to its diagonal), so the step
        // goes downhill.
        const Vector step = -at.Hessian.ldlt().solve(at.Gradient);
        const double slope = at.Gradient.dot(step);
        double t = 1;
        if (-slope > Smallest_Visible_Decrease) {
            int halvings = 0;
            while (problem.Evaluate(b + t * step, false).Objective >
                   at.Objective + Sufficient_Decrease * t * slope) {
                // Only rounding stops a descent direction from descending at all: the
                // answer is as near as this arithmetic can tell.
                if (++halvings > Most_Halvings) break;
                t /= 2;
            }
            if (halvings > Most_Halvings) break;
        }
        b += t * step;
        at = problem.Evaluate(b, true);
        if (progress && !progress()) {
            fit.Stopped = true;
            break;
        }
    }

    fit.Log_Loss = at.Log_Loss;
    fit.Objective = at.Objective;
    // The objective is a mean over the races, so the spread of b is the inverse of the
    // Hessian of their sum.
    const Matrix covariance =
        size > 0 ? Matrix(at.Hessian.ldlt().solve(Matrix::Identity(size, size))) : Matrix();
    for (Eigen::Index c = 0; c < size; ++c) {
        const int k = varying[static_cast<std::size_t>(c)];
        fit.Standardised_Weights[k] = b(c);
        fit.Feature_Weights[k] = b(c) / fit.Deviation[k];
        fit.Standard_Errors[k] =
            std::sqrt(covariance(c, c) / static_cast<double>(fit.Races)) / fit.Deviation[k];
    }
    return fit;
}

std::optional<double> Mean_Log_Loss(const Fit_Data& data, Race_Range range, const Weights& w) {
    const std::span<const float> rows = data.Rows();
    double loss = 0;
    std::int64_t races = 0;
    std::array<double, race::Max_Runners> scores;
    for (const Fit_Race& race : data.Races().subspan(range.First, range.Count())) {
        if (race.Winner < 0) continue;
        for (int i = 0; i < race.Runners; ++i) {
            const float* row = rows.data() + (std::size_t{race.First_Row} + i) * Feature_Count;
            scores[i] = std::inner_product(w.begin(), w.end(), row, 0.0);
        }
        const auto field = std::span(scores).first(race.Runners);
        const double highest = *std::max_element(field.begin(), field.end());
        double sum = 0;
        for (double score : field) sum += std::exp(score - highest);
        loss += std::log(sum) + highest - field[race.Winner];
        ++races;
    }
    if (races == 0) return std::nullopt;
    return loss / static_cast<double>(races);
}

std::vector<Feature_Effect> Largest_Effects(const Fit_Result& fit, int count) {
    std::vector<Feature_Effect> effects;
    for (int k = 0; k < Feature_Count; ++k)
        effects.push_back({k, std::abs(fit.Feature_Weights[k]) * fit.Deviation[k]});
    std::stable_sort(
        effects.begin(), effects.end(),
        [](const Feature_Effect& a, const Feature_Effect& b) { return a.Effect > b.Effect; });
    effects.resize(static_cast<std::size_t>(std::clamp(count, 0, Feature_Count)));
    return effects;
}

} // namespace model
