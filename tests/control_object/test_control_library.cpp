// A library with two controls built on the framework's COleControl, served by a class factory
// of its own: one paints a known colour and is automated, persisted and fires events as its
// type library (TYPELIB 1) describes; one is a subclassed push button that records the
// notifications reflected to it, takes Enter before its container dispatches it and has a
// property page.
#include <new>
#include <string>

#include "control_probe.h"
#include "framework/control/factory.h"
#include "framework/control/olecontrol.h"
#include "framework/control/proppage.h"
#include "framework/core/com_object.h"
#include "framework/core/comptr.h"
#include "framework/core/dispatch_check.h"
#include "framework/core/dispatch_typelib.h"
#include "framework/core/exceptions.h"
#include "framework/core/handles.h"
#include "framework/win/app.h"
#include "framework/win/msgmap.h"

namespace {

control_probe::Record g_record;

class PaintingControl : public COleControl {
public:
    PaintingControl() {
        ++g_record.liveControls;
        InitializeIIDs(&control_probe::kPaintingDispatchIid, &control_probe::kPaintingEventsIid);
    }
    ~PaintingControl() override { --g_record.liveControls; }

    void DoPropExchange(CPropExchange* pPX) override {
        ExchangeVersion(pPX, 0x00010000);
        COleControl::DoPropExchange(pPX);
        PX_String(pPX, "Caption", m_strCaption, "Painting");
        PX_Long(pPX, "Count", m_lCount, 7);
        PX_Bool(pPX, "Armed", m_bArmed, FALSE);
        if (!pPX->IsLoading()) return;
        control_probe::Loaded& loaded = g_record.loaded;
        ++loaded.loads;
        lstrcpynA(loaded.caption, m_strCaption, sizeof loaded.caption);
        loaded.count = m_lCount;
        loaded.armed = m_bArmed;
        loaded.enabled = StockProperties().GetEnabled();
        loaded.backColor = StockProperties().GetBackColor();
        loaded.extent = GetControlSize();
    }
    void Ping(long value) {
        StockProperties().FireClick();
        FireEvent(1, value);
    }
    void OnCaptionChanged() { SetModifiedFlag(); }

    CString m_strCaption;
    long m_lCount = 0;
    BOOL m_bArmed = FALSE;

    HRESULT GetClassID(LPCLSID clsid) override {
        *clsid = control_probe::kPaintingClsid;
        return S_OK;
    }
    UINT GetUserTypeNameID() override { return 102; }
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        ++g_record.draws;
        OwnedBrush brush(CreateSolidBrush(control_probe::kPaintColour));
        FillRect(*dc, &bounds, brush.get());
    }
    void OnSetClientSite() override { ReadAmbients(); }
    DECLARE_DISPATCH_MAP()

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

BEGIN_DISPATCH_MAP(PaintingControl, COleControl)
DISP_PROPERTY_NOTIFY(PaintingControl, "Caption", 1, m_strCaption, OnCaptionChanged)
DISP_PROPERTY(PaintingControl, "Count", 2, m_lCount)
DISP_PROPERTY(PaintingControl, "Armed", 3, m_bArmed)
DISP_FUNCTION(PaintingControl, "Ping", 4, Ping)
DISP_STOCKPROP_BACKCOLOR(PaintingControl)
DISP_STOCKPROP_FONT(PaintingControl)
DISP_STOCKPROP_ENABLED(PaintingControl)
END_DISPATCH_MAP()

class ButtonControl : public COleControl {
public:
    ButtonControl() { ++g_record.liveControls; }
    ~ButtonControl() override { --g_record.liveControls; }

    HRESULT GetClassID(LPCLSID clsid) override {
        *clsid = control_probe::kButtonClsid;
        return S_OK;
    }
    BOOL IsSubclassedControl() override { return TRUE; }
    std::vector<CLSID> GetPropertyPageIDs() override { return {control_probe::kPageClsid}; }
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

class PaintingPage : public COlePropertyPage {
public:
    PaintingPage() : COlePropertyPage(100, 101) {}
};

// One class object per class, living as long as the library; a lock keeps the library loaded.
template <class Control>
class ControlFactory final : public ComObject<ControlFactory<Control>, IClassFactory> {
public:
    void OnFinalRelease() {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return AfxGuarded([&] { return COleObjectFactory::ServeObject(new Control, iid, out); });
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? AfxOleLockApp() : AfxOleUnlockApp();
        return S_OK;
    }
};

ControlFactory<PaintingControl> g_paintingFactory;
ControlFactory<ButtonControl> g_buttonFactory;
ControlFactory<PaintingPage> g_pageFactory;

}  // namespace

extern "C" {

control_probe::Record* ControlProbeRecord() { return &g_record; }

// The painting control's dispatch table against its type library, one line per disagreement.
int PaintingDispatchMismatches(char* text, int size) {
    ComPtr<ITypeInfo> typeInfo;
    if (FAILED(AfxGetModuleTypeInfo(control_probe::kPaintingDispatchIid, typeInfo.put()))) return -1;
    std::string lines;
    for (const std::string& line :
         AfxDispatchMapMismatches(PaintingControl::GetThisDispatchMap(), typeInfo.get()))
        lines += line + "\n";
    lstrcpynA(text, lines.c_str(), size);
    return int(lines.size());
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualCLSID(clsid, control_probe::kPaintingClsid)) return g_paintingFactory.QueryInterface(iid, out);
    if (IsEqualCLSID(clsid, control_probe::kButtonClsid)) return g_buttonFactory.QueryInterface(iid, out);
    if (IsEqualCLSID(clsid, control_probe::kPageClsid)) return g_pageFactory.QueryInterface(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return AfxOleCanExitApp() ? S_OK : S_FALSE; }

}  // extern "C"
