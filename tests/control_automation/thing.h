// The test automation object: a command target with a dispatch map of every supported type,
// stock properties, a connection map and class information, described by the type library of
// automation_test.idl (TYPELIB 1 of the test program). It records what its host hears.
#pragma once

#include <ocidl.h>
#include "framework/control/stock_properties.h"
#include "framework/core/cmdtarget.h"
#include "framework/ole/class_info.h"

extern const IID IID_DThing;
extern const IID IID_DThingEvents;
extern const CLSID CLSID_Thing;
extern const CLSID kThingPages[2];

// A new command target holding one reference, the test's (its count starts at 0).
template <class Object>
Object* NewHeld() {
    auto* object = new Object;
    object->ExternalAddRef();
    return object;
}

class CThing : public CCmdTarget, public CStockPropertyHost {
public:
    CThing();

    HRESULT GetClassID(CLSID* clsid) {
        *clsid = CLSID_Thing;
        return S_OK;
    }
    const CLSID* GetPropPageIDs(ULONG& count) {
        count = 2;
        return kThingPages;
    }
    CStockProperties& StockProperties() { return m_stock; }
    IDispatch* Dispatch() { return GetIDispatch(); }

    // Dispatch members.
    CString m_strTitle = "Untitled";
    long m_lCount = 0;
    short GetSize() const { return m_sSize; }
    void SetSize(short size) { m_sSize = size; }
    BOOL m_bVisible = TRUE;
    long GetVersion() const { return 3; }
    long Add(long amount, CString label);
    void Clear();
    CString m_strLastLabel;

    // What the host heard.
    int countChanges = 0;
    int enabledChanges = 0;
    int backColorChanges = 0;
    int fontChanges = 0;
    int modifications = 0;

    void OnEnabledChanged() override { ++enabledChanges; }
    void OnBackColorChanged() override { ++backColorChanges; }
    void OnFontChanged() override { ++fontChanges; }
    void SetModifiedFlag(BOOL) override { ++modifications; }

    XProvideClassInfo2<CThing> m_xProvideClassInfo{this};
    XSpecifyPropertyPages<CThing> m_xSpecifyPropertyPages{this};

    DECLARE_INTERFACE_MAP()
    DECLARE_DISPATCH_MAP()
    DECLARE_CONNECTION_MAP()

private:
    void OnCountChanged() { ++countChanges; }

    short m_sSize = 8;
    CStockProperties m_stock{*this, *this};
};
