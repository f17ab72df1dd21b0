// TRESSEL.OCX's code in a test library of its own, with exports through which a test runs the
// framework's dispatch-map checker on both controls' real dispatch maps and makes the library's
// own allocations (operator new, which the allocation probe replaces here) fail.
#include <optional>
#include <string>

#include "controlkit/hyperlink/hyperlink_ctrl.h"
#include "controlkit/search/search_ctrl.h"
#include "framework/core/dispatch_check.h"
#include "tests/plugin/allocation_probe.h"
#include "tressel_sources.h"

namespace {

std::optional<allocation_probe::FailingAllocations> g_limit;

const DispatchMap* ControlDispatchMap(REFCLSID control) {
    if (IsEqualCLSID(control, CSearchCtrl::guid)) return CSearchCtrl::GetThisDispatchMap();
    if (IsEqualCLSID(control, CHyperlinkCtrl::guid)) return CHyperlinkCtrl::GetThisDispatchMap();
    return nullptr;
}

}  // namespace

extern "C" {

int WINAPI ControlDispatchMismatches(REFCLSID control, ITypeInfo* dispatchInterface, char* text, int size) {
    const DispatchMap* map = ControlDispatchMap(control);
    if (!map || !dispatchInterface) return -1;
    std::string lines;
    for (const std::string& line : AfxDispatchMapMismatches(map, dispatchInterface)) lines += line + "\n";
    lstrcpynA(text, lines.c_str(), size);
    return int(lines.size());
}

void WINAPI FailAllocationsAfter(int successes) {
    g_limit.reset();
    g_limit.emplace(successes);
}

BOOL WINAPI StopFailingAllocations() {
    const bool refused = g_limit && g_limit->refusedAny();
    g_limit.reset();
    return refused;
}

}  // extern "C"
