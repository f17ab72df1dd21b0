// Where the time of building and tearing down an embedded control goes, for a benchmark that
// asks: when the process's environment variable NPOVAX_STAGE_CLOCK names a file mapping that
// holds a StageTotals table, each timed stage adds one call and its performance-counter ticks to
// its row. Without the variable a timed stage costs one test of a pointer.
#pragma once

#include <windows.h>

enum class Stage {
    containerObjects,   // document, frame on the browser's window, view window and view
    safetyCheck,        // the class's category "safe for initialising"
    controlCreation,    // CoCreateInstance of the control
    stateLoad,          // the control's initial state, from the property bag
    inPlaceActivation,  // the activation verb, with the control's own window
    repaint,            // the browser's window painted at once
    controlRelease,     // the item deleted: the control closed and released
    viewEnd,            // the view's window destroyed
    count
};

constexpr char kStageClockVariable[] = "NPOVAX_STAGE_CLOCK";

// The table in the mapping, one row per stage; the benchmark owns the mapping and reads it.
struct StageTotals {
    LONGLONG ticks[int(Stage::count)];
    LONG calls[int(Stage::count)];
};

// Times the stage from construction to destruction.
class StageTimer {
public:
    explicit StageTimer(Stage stage);
    ~StageTimer();
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    StageTotals* const m_pTotals;
    const Stage m_stage;
    LARGE_INTEGER m_start{};
};
