// A program that COM starts as the local server of one class: it says that it runs, serves
// objects that answer nothing but IUnknown, and ends when its test says so or after a while.
#include <windows.h>
#include <objbase.h>

#include "framework/core/handles.h"
#include "framework/core/com_object.h"
#include "local_server_probe.h"

namespace {

class TrivialObject final : public ComObject<TrivialObject, IUnknown> {};

// The one class object of the program, alive as long as the program.
class TrivialFactory final : public ComObject<TrivialFactory, IClassFactory> {
public:
    void OnFinalRelease() {}
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer) {
            if (out) *out = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        return CreateComObject<TrivialObject>(iid, out);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace local_server_probe;
    KernelHandle started(CreateEventW(nullptr, TRUE, FALSE, kStartedEvent));
    KernelHandle stop(CreateEventW(nullptr, TRUE, FALSE, kStopEvent));
    if (!started || !stop) return 1;
    SetEvent(started.get());

    // Calls arrive on the apartment's own threads: the main thread only waits.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    TrivialFactory factory;
    DWORD cookie = 0;
    const HRESULT registered =
        CoRegisterClassObject(kClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (SUCCEEDED(registered)) {
        WaitForSingleObject(stop.get(), kLifetimeMs);
        CoRevokeClassObject(cookie);
    }
    CoUninitialize();
    return SUCCEEDED(registered) ? 0 : 1;
}
