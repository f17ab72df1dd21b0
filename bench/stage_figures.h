// Figures of timed stages as the benchmarks print them: each stage's median with its spread
// (the 25th to the 75th percentile) in milliseconds, and targets as ratios of medians, marked
// met or not met.
#pragma once

#include <vector>

namespace bench {

struct Spread {
    double p25 = 0;
    double median = 0;
    double p75 = 0;
};

Spread SpreadOf(std::vector<double> values);
// One line: the stage's label, its median and p25-p75.
void PrintSpread(const char* stage, const std::vector<double>& values);
// One line: the ratio of the medians, and whether it is at most the target; answers that.
bool PrintTarget(const char* what, const std::vector<double>& measured, const std::vector<double>& base,
                 double target);

}  // namespace bench
