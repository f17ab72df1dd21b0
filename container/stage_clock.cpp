/*
 * The first timed stage maps the shared table and later ones reuse the view. If any step of the
 * lookup fails the pointer is null, and both ends of a StageTimer do nothing.
 */
#include "container/stage_clock.h"

#include "framework/core/handles.h"

namespace {

// The environment is read once per module load; the view stays mapped until the module ends.
MappedView MapNamedTotals() {
    char name[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(kStageClockVariable, name, sizeof name);
    // A length of at least the buffer's size means the name did not fit, so the buffer cannot be
    // used.
    if (length == 0 || length >= sizeof name) return MappedView();
    const KernelHandle mapping(OpenFileMappingA(FILE_MAP_WRITE, FALSE, name));
    if (!mapping) return MappedView();
    return MappedView(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(StageTotals)));
}

StageTotals* SharedTotals() {
    static const MappedView view = MapNamedTotals();
    return static_cast<StageTotals*>(view.get());
}

}  // namespace

StageTimer::StageTimer(Stage stage) : m_pTotals(SharedTotals()), m_stage(stage) {
    if (m_pTotals) QueryPerformanceCounter(&m_start);
}

StageTimer::~StageTimer() {
    if (!m_pTotals) return;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&end);
    m_pTotals->ticks[int(m_stage)] += end.QuadPart - m_start.QuadPart;
    ++m_pTotals->calls[int(m_stage)];
}
