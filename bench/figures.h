// The figures every benchmark prints, in one form: the machine's performance counter read as
// milliseconds; a stage's median with its spread (the 25th to the 75th percentile, each taken
// between the two nearest ranks); one line per stage, labelled by what it holds; the ratio of two
// sides cycle by cycle, so that both sides of each ratio ran in the same cycle; and a ratio's line
// with its target and aim, each marked "met" or "not met" by the median. Figures are printed,
// never asserted: nothing here decides a benchmark's exit code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

LARGE_INTEGER Now();
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to);
double Milliseconds(LONGLONG ticks);  // of the performance counter

struct Spread {
    double median = 0, p25 = 0, p75 = 0;
};
// All zero for no values.
Spread SpreadOf(std::vector<double> values);

// Units a stage's figures are in, as printed after them: milliseconds to a microsecond, the
// others to a tenth.
inline constexpr char kMs[] = "ms";
inline constexpr char kUs[] = "us";
inline constexpr char kNs[] = "ns";

// One line: the stage's label, its median and p25-p75 in the unit, then the note (calls,
// failures), if any.
void PrintStage(const std::string& label, const std::vector<double>& values, const char* unit = kMs,
                const std::string& note = {});
// One line for a figure that has no spread of its own (a difference of two medians).
void PrintStage(const std::string& label, double value, const char* unit = kMs);

// over[i] / under[i] for every cycle i that both sides ran.
std::vector<double> RatiosPerCycle(const std::vector<double>& over, const std::vector<double>& under);

// One line: what the ratio compares, its median with its spread, then its target and aim (0:
// none), each "met" or "not met" by the median. Answers whether the target is met (true without
// one).
bool PrintRatio(const std::string& what, const std::vector<double>& ratios, double target = 0,
                double aim = 0);

}  // namespace bench
