// A library with two controls built on the framework's COleControl, served by a class factory
// of its own: one paints a known colour, one is a subclassed push button that records the
// notifications reflected to it and takes Enter before its container dispatches it.
#include <new>

#include "control_probe.h"
#include "framework/control/olecontrol.h"
#include "framework/core/com_object.h"
#include "framework/core/exceptions.h"
#include "framework/core/handles.h"
#include "framework/win/app.h"
#include "framework/win/msgmap.h"

namespace {

control_probe::Record g_record;

class PaintingControl : public COleControl {
public:
    PaintingControl() { ++g_record.liveControls; }
    ~PaintingControl() override { --g_record.liveControls; }

    HRESULT GetClassID(LPCLSID clsid) override {
        *clsid = control_probe::kPaintingClsid;
        return S_OK;
    }
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        ++g_record.draws;
        OwnedBrush brush(CreateSolidBrush(control_probe::kPaintColour));
        FillRect(*dc, &bounds, brush.get());
    }
    void OnSetClientSite() override { ReadAmbients(); }
    void OnAmbientPropertyChange(DISPID dispid) override {
        ++g_record.ambientChanges;
        g_record.lastAmbientChange = dispid;
        ReadAmbients();
    }

private:
    void ReadAmbients() {
        control_probe::Ambients& a = g_record.ambients;
        a.userMode = AmbientUserMode();
        a.uiDead = AmbientUIDead();
        a.showHatching = AmbientShowHatching();
        a.showGrabHandles = AmbientShowGrabHandles();
        a.autoClip = AmbientAutoClip();
        a.messageReflect = AmbientMessageReflect();
        a.backColor = AmbientBackColor();
        a.foreColor = AmbientForeColor();
        ComPtr<IFontDisp> font = ComPtr<IFontDisp>::Adopt(AmbientFont());
        a.hasFont = font ? TRUE : FALSE;
        lstrcpynA(a.displayName, AmbientDisplayName(), sizeof a.displayName);
    }
};

class ButtonControl : public COleControl {
public:
    ButtonControl() { ++g_record.liveControls; }
    ~ButtonControl() override { --g_record.liveControls; }

    HRESULT GetClassID(LPCLSID clsid) override {
        *clsid = control_probe::kButtonClsid;
        return S_OK;
    }
    BOOL IsSubclassedControl() override { return TRUE; }
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        cs.lpszClass = "BUTTON";
        cs.lpszName = "Press";
        cs.style |= BS_PUSHBUTTON;
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        return msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
    }
    LRESULT OnOcmCommand(WPARAM wParam, LPARAM) {
        ++g_record.ocmCommands;
        g_record.lastOcmCommand = wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ButtonControl, COleControl)
ON_MESSAGE(OCM_COMMAND, OnOcmCommand)
END_MESSAGE_MAP()

// One class object per class, living as long as the library; a lock keeps the library loaded.
template <class Control>
class ControlFactory final : public ComObject<ControlFactory<Control>, IClassFactory> {
public:
    void OnFinalRelease() {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return AfxGuarded([&] {
            Control* control = new Control;
            const HRESULT hr = control->ExternalQueryInterface(&iid, out);
            control->ExternalRelease();
            return hr;
        });
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? AfxOleLockApp() : AfxOleUnlockApp();
        return S_OK;
    }
};

ControlFactory<PaintingControl> g_paintingFactory;
ControlFactory<ButtonControl> g_buttonFactory;

}  // namespace

extern "C" {

control_probe::Record* ControlProbeRecord() { return &g_record; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualCLSID(clsid, control_probe::kPaintingClsid)) return g_paintingFactory.QueryInterface(iid, out);
    if (IsEqualCLSID(clsid, control_probe::kButtonClsid)) return g_buttonFactory.QueryInterface(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return AfxOleCanExitApp() ? S_OK : S_FALSE; }

}  // extern "C"
