// How long the test form control takes from creation to active in place with its initial update
// run, and to be let go, in "NPOVAX.dll" through the fake browser next to Wine's atl host window:
// the hosts take turns cycle by cycle in the same browser window, with the same saved
// properties, and the test module stays loaded on both sides (its class object is held); ours
// over atl's per pair of cycles, NPOVAX.dll's stage clock per cycle, and whether the process keeps
// anything of a thousand pairs.
#include <windows.h>
#include <ole2.h>

#include <cstdio>

#include "fake_browser.h"
#include "form_test_ids.h"
#include "host_comparison.h"
#include "safe_for_initializing_mark.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using namespace bench;
using namespace form_test;

namespace {

constexpr int kWarmUpPairs = 50;
constexpr int kPairs = 1000;
constexpr int kSampleEvery = 250;
constexpr long long kMemorySlackBytes = 256 * 1024;
constexpr double kTargetRatio = 1.0;
constexpr double kAimRatio = 0.8;

// The test module registered by its own DllRegisterServer while the object lives, with the
// record its forms keep.
class RegisteredFormModule {
public:
    RegisteredFormModule() : module_(LoadLibraryA(kModuleFile)) {
        registered_ = module_ && Call("DllRegisterServer") == S_OK;
        record_ = module_ ? reinterpret_cast<RecordFunction*>(
                                reinterpret_cast<void*>(GetProcAddress(module_.get(), "FormTestRecord")))
                          : nullptr;
    }
    ~RegisteredFormModule() {
        if (registered_) Call("DllUnregisterServer");
    }
    RegisteredFormModule(const RegisteredFormModule&) = delete;
    RegisteredFormModule& operator=(const RegisteredFormModule&) = delete;
    bool ready() const { return registered_ && record_; }
    const Record& record() const { return *record_(); }

private:
    HRESULT Call(const char* entry) const {
        auto function = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), entry)));
        return function ? function() : E_NOTIMPL;
    }
    LoadedModule module_;
    bool registered_ = false;
    RecordFunction* record_ = nullptr;
};

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) {
        std::printf("form_bench: OLE did not start\n");
        return 1;
    }
    int result = 1;
    {
        StageClock clock;  // before the browser loads NPOVAX.dll
        RegisteredFormModule module;
        fixtures::SafeForInitializingMark mark(kSizableClsid);
        FakeBrowser browser("NPOVAX.dll");
        fixtures::AtlHost atl;
        BrowserWindow window;
        if (!module.ready() || mark.result() != S_OK) {
            std::printf("form_bench: %s did not register its forms\n", kModuleFile);
        } else if (!browser.started()) {
            std::printf("form_bench: NPOVAX.dll did not start\n");
        } else if (!atl.ready()) {
            std::printf("form_bench: atl.dll has no AtlAxWinInit\n");
        } else if (!clock.ready()) {
            std::printf("form_bench: NPOVAX.dll's stage clock could not be set up\n");
        } else {
            KeptModule kept(kModuleFile, {kSizableClsid});
            LONG updatesBefore = 0;
            HostedControl form{"the sizable test form", kSizableClsid, {{"QueryString", "bench"}}, [&](HWND) {
                                   return module.record().initialUpdates == updatesBefore + 1 &&
                                          module.record().liveControls == 1;
                               }};
            form.beforeCycle = [&] {
                updatesBefore = module.record().initialUpdates;
                return true;
            };
            form.released = [&] { return module.record().liveControls == 0; };
            if (!kept.ready()) {
                std::printf("form_bench: %s's class object is not there\n", kModuleFile);
            } else {
                std::printf("form_bench: %s stays loaded on both sides (its class object is held)\n",
                            kModuleFile);
                HostPair hosts(browser, window, clock, atl);
                Comparison figures;
                if (hosts.Compare(form, kWarmUpPairs, kPairs, figures, kSampleEvery, kMemorySlackBytes)) {
                    PrintComparison(form, figures, kTargetRatio, kAimRatio);
                    if (!kept.ReleaseAndCheckEmpty())
                        std::printf("form_bench: %s still holds a form\n", kModuleFile);
                    else
                        result = browser.Shutdown() == NPERR_NO_ERROR ? 0 : 1;
                }
            }
        }
    }
    OleUninitialize();
    return result;
}
