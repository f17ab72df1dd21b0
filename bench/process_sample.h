// What a benchmark reads of its own process between cycles: private bytes, pagefile, working
// set, busy heap bytes, the thread's windows and GDI/USER objects and their growth; and the timing
// figures it prints (mean, median, p95, max of a phase in milliseconds).
#pragma once

#include <windows.h>

#include <vector>

namespace bench {

struct Sample {
    long long privateBytes = 0;
    long long pagefile = 0;
    long long workingSet = 0;
    long long heapBytes = 0;  // busy bytes of every heap of the process
    int windows = 0;          // windows of this thread, children included
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
};

Sample TakeSample();
// The samples as a table (the first before the cycles, then one every `every` cycles), the growth
// from the first to the last, and whether it stays within the memory slack with no more GDI,
// USER objects or windows than at the start.
void PrintGrowth(const Sample& first, const std::vector<Sample>& checkpoints, int every,
                 long long memorySlackBytes);

LARGE_INTEGER Now();
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to);
double Mean(const std::vector<double>& values);
// One line: the phase's mean, median, p95 and max.
void PrintFigures(const char* phase, std::vector<double> values);

}  // namespace bench
