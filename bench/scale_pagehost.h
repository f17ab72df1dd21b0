// pagehost as the scale benchmark drives it: one process that shows a first page and holds it,
// pages handed over to its window one after another, every line of its report stamped with the
// moment it arrived, and what the process holds (memory, windows, GDI objects) read from outside.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/handles.h"

namespace scale_bench {

struct ReportLine {
    LARGE_INTEGER arrived;
    std::string text;
};

// What the process holds at one moment.
struct HostSample {
    long long privateBytes = 0;  // committed private memory
    size_t windows = 0;          // every window of the process, children included
    size_t topLevelWindows = 0;  // tooltips among them
    size_t gdiObjects = 0;
    size_t linkButtons = 0;  // link buttons: "CUSTOM_BUTTON" windows whose text is "Image"
    size_t unpainted = 0;    // visible windows with a region still to paint
    std::string focus;       // class and text of the window with the keyboard focus
};

class PagehostRun {
public:
    // Starts pagehost from `binFolder` on `firstPage`, holding each page for an hour.
    PagehostRun(const std::string& binFolder, const std::string& firstPage);
    // Closes the page window and waits for the process to end.
    ~PagehostRun();
    PagehostRun(const PagehostRun&) = delete;
    PagehostRun& operator=(const PagehostRun&) = delete;

    bool Started() const { return static_cast<bool>(process_); }
    // Waits until the report holds a line that starts with `prefix` at or after line `from`;
    // answers its index, or -1 when the process ends or the time is up first.
    int WaitForLine(const std::string& prefix, size_t from, DWORD timeoutMs);
    // Hands the page to the open page window, as a second start of pagehost does.
    bool HandOver(const std::string& page);
    size_t LineCount();
    std::vector<ReportLine> Lines(size_t from, size_t to);
    HostSample Sample() const;

private:
    void ReadReport();

    KernelHandle process_;
    DWORD processId_ = 0;
    KernelHandle report_;  // our end of the process's standard output
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;  // a line came, or the report ended
    std::vector<ReportLine> lines_;
    bool ended_ = false;
};

}  // namespace scale_bench
