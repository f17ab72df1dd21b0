// A control module with one form on a template of its own, built on the form control base and
// served by the framework's factories: the form fixed-size, sized by its container, and as a
// subclassed control; and one whose template is missing. Its controls bind the template's edit and buttons to the form's child
// classes, persist the query line's text ("QueryString") and keep one record of what reached them.
#include <olectl.h>

#include "controlkit/form_button.h"
#include "controlkit/form_control.h"
#include "controlkit/form_edit.h"
#include "form_test_ids.h"
#include "framework/control/factory.h"
#include "framework/control/module.h"
#include "framework/control/registration.h"
#include "framework/core/dispatch.h"
#include "framework/win/msgmap.h"

using namespace form_test;

namespace {

// One record serves every control in the module. Only liveControls goes down again; the other
// counters just grow, so a test compares them with values read at its start.
Record g_record;
COleControlModule theModule;

// Shared by the four factories' UpdateRegistry. Removal needs only the class and its ProgID;
// registration also writes the type name from the string resource typeNameID, the apartment
// threading model, kMiscStatus and version 1.0 of the type library.
BOOL UpdateFormClassRegistry(BOOL bRegister, REFCLSID clsid, const char* progID, UINT typeNameID) {
    if (!bRegister) return AfxOleUnregisterClass(clsid, progID);
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), clsid, progID, typeNameID, 0,
                                      afxRegApartmentThreading, kMiscStatus, kLibid, 1, 0);
}

}  // namespace

class CFormTestControl : public CFormControl {
    DECLARE_DYNAMIC(CFormTestControl)
public:
    // The derived classes differ only in these arguments. The class id is copied into m_clsid,
    // from which GetClassID answers, so one implementation serves all of them.
    CFormTestControl(BOOL fixedSize, REFCLSID clsid, BOOL subclassed, UINT templateID = IDD_TEST_FORM)
        : CFormControl(templateID, fixedSize), m_clsid(clsid), m_bSubclassed(subclassed) {
        // Paired with the decrement in the destructor. A control counts from construction, even if
        // its form is never built, so a leaked reference shows up as a count above zero.
        ++g_record.liveControls;
        InitializeIIDs(&kDispatchIid, &kEventsIid);
    }
    ~CFormTestControl() override { --g_record.liveControls; }

    HRESULT GetClassID(LPCLSID clsid) override {
        *clsid = m_clsid;
        return S_OK;
    }
    DWORD GetMiscStatus() override { return kMiscStatus; }
    BOOL IsSubclassedControl() override { return m_bSubclassed; }
    BOOL PreTranslateMessage(MSG* msg) override {
        // A message for a child, such as a key typed in the edit, is not counted. The m_hWnd test
        // matters because a thread message has a null window and would otherwise match a form that
        // has no window yet. Counting comes before the base call, so it does not depend on what
        // the base does with the message.
        if (m_hWnd && msg->hwnd == m_hWnd) {
            ++g_record.forwarded;
            g_record.lastForwarded = *msg;
        }
        return CFormControl::PreTranslateMessage(msg);
    }
    void DoPropExchange(CPropExchange* pPX) override {
        COleControl::DoPropExchange(pPX);
        // The text is held in m_strQuery, because properties can be loaded before the edit exists;
        // OnInitialUpdate hands it to the window.
        PX_String(pPX, "QueryString", m_strQuery, "");
    }
    void OnInitialUpdate() override {
        CFormControl::OnInitialUpdate();
        // m_query must already be attached to its edit here, so the base update runs first. The
        // record is written last: a test that sees initialUpdates rise knows the text has been
        // set.
        m_query.SetWindowText(m_strQuery);
        ++g_record.initialUpdates;
        g_record.lastInitialUpdateForm = m_hWnd;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        // Ties each member to the template child with that id, so the ids here must match those of
        // the dialog template.
        DDX_Control(pDX, IDC_TEST_QUERY, m_query);
        DDX_Control(pDX, IDC_TEST_SEARCH, m_search);
        DDX_Control(pDX, IDC_TEST_OTHER, m_other);
        DDX_Control(pDX, IDC_TEST_AREAS, m_areas);
    }
    LRESULT OnCommand(WPARAM wParam, LPARAM) {
        // The high word is the notification and the low word the child's id: wParam 0x00000001 is
        // BN_CLICKED (0) from IDC_TEST_SEARCH (1). Other notifications, such as the edit's
        // EN_CHANGE, are ignored. The command ends here and is not passed to the base.
        if (HIWORD(wParam) == BN_CLICKED) {
            ++g_record.commands;
            g_record.lastCommand = LOWORD(wParam);
        }
        return 0;
    }
    LRESULT OnSetDefId(WPARAM wParam, LPARAM) {
        if (wParam == 0) ++g_record.defIdClears;
        // Passed on after counting, so the dialog's default button still changes as the sender
        // asked.
        return Default();
    }

    DECLARE_MESSAGE_MAP()
    DECLARE_DISPATCH_MAP()

private:
    const CLSID m_clsid;
    const BOOL m_bSubclassed;
    CFormEdit m_query;
    CFormButton m_search;
    CFormButton m_other;
    CComboBox m_areas;
    CString m_strQuery;
};

IMPLEMENT_DYNAMIC(CFormTestControl, CFormControl)

BEGIN_MESSAGE_MAP(CFormTestControl, CFormControl)
ON_MESSAGE(WM_COMMAND, OnCommand)
ON_MESSAGE(DM_SETDEFID, OnSetDefId)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CFormTestControl, CFormControl)
DISP_PROPERTY(CFormTestControl, "QueryString", 1, m_strQuery)
END_DISPATCH_MAP()

class CFixedFormTest : public CFormTestControl {
    DECLARE_DYNCREATE(CFixedFormTest)
    DECLARE_OLECREATE_EX(CFixedFormTest)
public:
    CFixedFormTest() : CFormTestControl(TRUE, guid, FALSE) {}
};
// The numbers in the macro below must spell the same id as kFixedClsid, since the tests create the
// control and look up its keys by that constant. The same holds for the other three classes.
IMPLEMENT_DYNCREATE(CFixedFormTest, CFormTestControl)
IMPLEMENT_OLECREATE_EX(CFixedFormTest, kFixedProgId, 0x4a1b2c01, 0x6e21, 0x4f0a, 0x9b, 0x3c, 0x5d, 0x7e, 0x8f,
                       0x90, 0x12, 0x34)
BOOL CFixedFormTest::CFixedFormTestFactory::UpdateRegistry(BOOL bRegister) {
    return UpdateFormClassRegistry(bRegister, m_clsid, m_lpszProgID, IDS_TEST_FIXED_FORM);
}

class CSizableFormTest : public CFormTestControl {
    DECLARE_DYNCREATE(CSizableFormTest)
    DECLARE_OLECREATE_EX(CSizableFormTest)
public:
    CSizableFormTest() : CFormTestControl(FALSE, guid, FALSE) {}
};
IMPLEMENT_DYNCREATE(CSizableFormTest, CFormTestControl)
IMPLEMENT_OLECREATE_EX(CSizableFormTest, kSizableProgId, 0x4a1b2c02, 0x6e21, 0x4f0a, 0x9b, 0x3c, 0x5d, 0x7e,
                       0x8f, 0x90, 0x12, 0x34)
BOOL CSizableFormTest::CSizableFormTestFactory::UpdateRegistry(BOOL bRegister) {
    return UpdateFormClassRegistry(bRegister, m_clsid, m_lpszProgID, IDS_TEST_SIZABLE_FORM);
}

class CReflectedFormTest : public CFormTestControl {
    DECLARE_DYNCREATE(CReflectedFormTest)
    DECLARE_OLECREATE_EX(CReflectedFormTest)
public:
    // Sized by its container like CSizableFormTest; only the last argument differs, and
    // IsSubclassedControl reports it.
    CReflectedFormTest() : CFormTestControl(FALSE, guid, TRUE) {}
};
IMPLEMENT_DYNCREATE(CReflectedFormTest, CFormTestControl)
IMPLEMENT_OLECREATE_EX(CReflectedFormTest, kReflectedProgId, 0x4a1b2c03, 0x6e21, 0x4f0a, 0x9b, 0x3c, 0x5d,
                       0x7e, 0x8f, 0x90, 0x12, 0x34)
BOOL CReflectedFormTest::CReflectedFormTestFactory::UpdateRegistry(BOOL bRegister) {
    return UpdateFormClassRegistry(bRegister, m_clsid, m_lpszProgID, IDS_TEST_REFLECTED_FORM);
}

class CUnbuiltFormTest : public CFormTestControl {
    DECLARE_DYNCREATE(CUnbuiltFormTest)
    DECLARE_OLECREATE_EX(CUnbuiltFormTest)
public:
    // Registered and created like the others; what fails is making the window, as no template has
    // this id.
    CUnbuiltFormTest() : CFormTestControl(FALSE, guid, FALSE, IDD_MISSING_FORM) {}
};
IMPLEMENT_DYNCREATE(CUnbuiltFormTest, CFormTestControl)
IMPLEMENT_OLECREATE_EX(CUnbuiltFormTest, kUnbuiltProgId, 0x4a1b2c07, 0x6e21, 0x4f0a, 0x9b, 0x3c, 0x5d, 0x7e,
                       0x8f, 0x90, 0x12, 0x34)
BOOL CUnbuiltFormTest::CUnbuiltFormTestFactory::UpdateRegistry(BOOL bRegister) {
    return UpdateFormClassRegistry(bRegister, m_clsid, m_lpszProgID, IDS_TEST_UNBUILT_FORM);
}

STDAPI DllRegisterServer() {
    // The type library comes first, so if it fails no class key has been written yet.
    // UpdateRegistryAll then reaches each factory's UpdateRegistry.
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kLibid)) return SELFREG_E_TYPELIB;
    return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    if (!AfxOleUnregisterTypeLib(kLibid)) return SELFREG_E_TYPELIB;
    return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : SELFREG_E_CLASS;
}

// Hands out the live record, not a copy: the pointer sees later changes and is valid only while
// the module stays loaded.
extern "C" Record* FormTestRecord() { return &g_record; }

// Stands in for the Search control, which names its form once its initial update ran.
extern "C" void FormTestSetSearchForm(HWND form) {
    // Static so that the lambda can read it without a capture and after this call has returned.
    // The query reads the value when asked, so passing null later withdraws the form.
    static HWND searchForm = nullptr;
    searchForm = form;
    SetFocusHomeQuery([] { return searchForm; });
}
