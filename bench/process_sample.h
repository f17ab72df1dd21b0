// What a benchmark reads of its own process between cycles: private bytes, pagefile, working
// set, busy heap bytes, the thread's windows and GDI/USER objects, and their growth.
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

}  // namespace bench
