#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {
namespace {

constexpr int kLabelWidth = 84;

// Between the two nearest ranks of the sorted values.
double Quantile(const std::vector<double>& sorted, double q) {
    const double at = double(sorted.size() - 1) * q;
    const std::size_t low = std::size_t(at);
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
}

int DecimalsOf(const char* unit) { return std::strcmp(unit, kMs) == 0 ? 3 : 1; }

void PrintLimit(const char* name, double limit, double median) {
    std::printf(", %s at most %.2f: %s", name, limit, median <= limit ? "met" : "not met");
}

}  // namespace

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

double Milliseconds(LONGLONG ticks) {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    return double(ticks) / ticksPerMs;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    return Milliseconds(to.QuadPart - from.QuadPart);
}

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75)};
}

void PrintStage(const std::string& label, const std::vector<double>& values, const char* unit,
                const std::string& note) {
    const Spread spread = SpreadOf(values);
    const int decimals = DecimalsOf(unit);
    std::printf("  %-*s median %9.*f %s  (p25-p75 %.*f-%.*f)", kLabelWidth, label.c_str(), decimals,
                spread.median, unit, decimals, spread.p25, decimals, spread.p75);
    if (!note.empty()) std::printf("  %s", note.c_str());
    std::printf("\n");
}

void PrintStage(const std::string& label, double value, const char* unit) {
    std::printf("  %-*s        %9.*f %s\n", kLabelWidth, label.c_str(), DecimalsOf(unit), value, unit);
}

std::vector<double> RatiosPerCycle(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i) ratios.push_back(over[i] / under[i]);
    return ratios;
}

bool PrintRatio(const std::string& what, const std::vector<double>& ratios, double target, double aim) {
    const Spread ratio = SpreadOf(ratios);
    std::printf("  %-*s ratio  %9.3f     (p25-p75 %.3f-%.3f)", kLabelWidth, what.c_str(), ratio.median,
                ratio.p25, ratio.p75);
    if (target > 0) PrintLimit("target", target, ratio.median);
    if (aim > 0) PrintLimit("aim", aim, ratio.median);
    std::printf("\n");
    return target <= 0 || ratio.median <= target;
}

}  // namespace bench
