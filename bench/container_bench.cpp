// How long "NPOVAX.dll" takes to host a control and to let it go, and whether the process keeps
// anything of a thousand hosted controls: private bytes, working set, GDI and USER objects.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fake_browser.h"
#include "process_sample.h"
#include "test_control.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using namespace bench;

namespace {

constexpr int kWarmUpCycles = 50;
constexpr int kCycles = 1000;
constexpr double kTargetMilliseconds = 5.0;
// Growth of private bytes below this over the cycles counts as none: the heaps keep some slack.
constexpr long long kMemorySlackBytes = 256 * 1024;

struct Times {
    std::vector<double> build, teardown;
};

// One hosted control from NPP_New to released; false when the control was not hosted or not
// released. The class is registered only for the cycle, so that the test control's own records
// of its instances do not pile up in the process.
bool Cycle(FakeBrowser& browser, BrowserWindow& window, const CLSID& clsid, const std::string& classid,
           Times* times) {
    fixtures::TestControlConfig config;
    config.has.objectSafety = true;
    config.propertyNames = {L"Caption"};
    fixtures::TestControlClass control(clsid, config);
    if (control.registration() != S_OK) return false;

    const LARGE_INTEGER start = Now();
    PluginInstance instance(browser, {{"classid", classid.c_str()}, {"Caption", "abc"}});
    const NPError shown = instance.SetWindow(&window.npWindow());
    const LARGE_INTEGER active = Now();
    const bool hosted = shown == NPERR_NO_ERROR && control.last() && control.last()->inPlaceActive();
    const NPError destroyed = instance.Destroy();
    const LARGE_INTEGER released = Now();
    if (times) {
        times->build.push_back(Milliseconds(start, active));
        times->teardown.push_back(Milliseconds(active, released));
    }
    return hosted && destroyed == NPERR_NO_ERROR && control.allReleased() && FakeBrowser::liveBlocks() == 0;
}

}  // namespace

int main() {
    FakeBrowser browser("NPOVAX.dll");
    if (!browser.started()) {
        std::printf("container_bench: NPOVAX.dll did not start\n");
        return 1;
    }
    BrowserWindow window;
    const CLSID clsid = fixtures::TestControlClsid(60);
    const std::string classid = fixtures::PageClassId(clsid);

    for (int i = 0; i < kWarmUpCycles; ++i)
        if (!Cycle(browser, window, clsid, classid, nullptr)) {
            std::printf("container_bench: the test control was not hosted and released\n");
            return 1;
        }

    const Sample first = TakeSample();
    std::vector<Sample> checkpoints;
    Times times;
    for (int i = 1; i <= kCycles; ++i) {
        if (!Cycle(browser, window, clsid, classid, &times)) {
            std::printf("container_bench: cycle %d did not host and release the test control\n", i);
            return 1;
        }
        if (i % 250 == 0) checkpoints.push_back(TakeSample());
    }

    std::printf("container_bench: %d cycles of the test control in a 320x200 browser window "
                "(after %d warm-up cycles)\n",
                kCycles, kWarmUpCycles);
    PrintFigures("NPP_New to control active in place", times.build);
    PrintFigures("NPP_Destroy to everything released", times.teardown);
    const double perInstance = Mean(times.build) + Mean(times.teardown);
    std::printf("  per instance (build + teardown, mean)   %7.3f ms   target < %.0f ms: %s\n", perInstance,
                kTargetMilliseconds, perInstance < kTargetMilliseconds ? "met" : "NOT met");

    PrintGrowth(first, checkpoints, 250, kMemorySlackBytes);
    return 0;
}
