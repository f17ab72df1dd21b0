#include "stage_figures.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

double Percentile(const std::vector<double>& sorted, int percent) {
    return sorted[(sorted.size() - 1) * percent / 100];
}

}  // namespace

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {Percentile(values, 25), Percentile(values, 50), Percentile(values, 75)};
}

void PrintSpread(const char* stage, const std::vector<double>& values) {
    const Spread spread = SpreadOf(values);
    std::printf("  %-72s median %8.3f ms  (p25-p75 %.3f-%.3f)\n", stage, spread.median, spread.p25,
                spread.p75);
}

bool PrintTarget(const char* what, const std::vector<double>& measured, const std::vector<double>& base,
                 double target) {
    const double ratio = SpreadOf(measured).median / SpreadOf(base).median;
    const bool met = ratio <= target;
    std::printf("  %s: %.2fx (target <= %.1fx: %s)\n", what, ratio, target, met ? "met" : "not met");
    return met;
}

}  // namespace bench
