// A small OLE object that records every call it receives, in order, for tests of the client
// item. It can lack IViewObject2, report an extent or none, and activates in place by creating
// a child window in the window and at the rectangle it is given.
#pragma once
#include <ole2.h>
#include <oleidl.h>
#include <optional>
#include <string>
#include <vector>
#include "framework/core/com_object.h"

struct FakeObjectConfig {
    bool viewObject = true;
    std::optional<SIZEL> objectExtent;      // IOleObject::GetExtent
    std::optional<SIZEL> viewExtent;        // IViewObject2::GetExtent
    bool askSiteWhileDeactivating = false;  // UIDeactivate asks the in-place site for its window
};

class FakeObject final
    : public ComObject<FakeObject, IOleObject, IViewObject2, IOleInPlaceObject, IRunnableObject> {
public:
    explicit FakeObject(FakeObjectConfig config);  // count 1: the test's reference

    std::vector<std::string> calls;
    HWND window = nullptr;      // the in-place window while active
    HWND verbParent = nullptr;  // the window DoVerb was given
    RECT verbRect{};            // the rectangle DoVerb was given
    RECT contextPosition{}, contextClip{};
    HWND contextFrameWindow = nullptr;
    HWND siteWindow = nullptr;  // what the in-place site's GetWindow answered
    // With askSiteWhileDeactivating, the in-place site's answers during UIDeactivate:
    // "GetWindow 0x80004005 null", "CanInPlaceActivate 0x00000001", "GetWindowContext 0x80004005 null null".
    std::vector<std::string> deactivationAnswers;
    static int Alive();

    // Refuses the view interfaces when configured without them.
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
    STDMETHODIMP Close(DWORD option) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IViewObject2
    STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECTL, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspect, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE*, LPSIZEL size) override;

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IRunnableObject
    STDMETHODIMP GetRunningClass(LPCLSID) override { return E_NOTIMPL; }
    STDMETHODIMP Run(LPBINDCTX) override { return S_OK; }
    STDMETHODIMP_(BOOL) IsRunning() override { return TRUE; }
    STDMETHODIMP LockRunning(BOOL, BOOL) override { return S_OK; }
    STDMETHODIMP SetContainedObject(BOOL contained) override;

private:
    ~FakeObject() override;
    HRESULT ActivateInPlace(bool uiActivate);
    void AskSite();

    FakeObjectConfig m_config;
    IOleClientSite* m_clientSite = nullptr;
    IAdviseSink* m_oleSink = nullptr;
    IAdviseSink* m_viewSink = nullptr;
    IOleInPlaceSite* m_inPlaceSite = nullptr;
    IOleInPlaceFrame* m_frame = nullptr;
    bool m_uiActive = false;
};
