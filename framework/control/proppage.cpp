#include "framework/control/proppage.h"

#include <cstring>
#include "framework/core/cstring.h"
#include "framework/core/exceptions.h"
#include "framework/win/dlgtemplate.h"
#include "framework/win/app.h"

IMPLEMENT_DYNAMIC(COlePropertyPage, CDialogWnd)

BEGIN_INTERFACE_MAP(COlePropertyPage, CDialogWnd)
INTERFACE_PART(IID_IPropertyPage, m_xPropertyPage)
INTERFACE_PART(IID_IPropertyPage2, m_xPropertyPage)
END_INTERFACE_MAP()

COlePropertyPage::COlePropertyPage(UINT templateId, UINT captionId)
    : m_idTemplate(templateId), m_idCaption(captionId) {}

COlePropertyPage::~COlePropertyPage() {
    if (m_hWnd) DestroyWindow();
}

void COlePropertyPage::SetModifiedFlag(BOOL modified) {
    const BOOL becameDirty = modified && !m_bDirty;
    m_bDirty = modified;
    if (becameDirty && m_site) m_site->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

void COlePropertyPage::DoDataExchange(CDataExchange* pDX) { DDP_PostProcessing(pDX); }

void DDP_PostProcessing(CDataExchange* pDX) {
    CWnd* dialog = pDX->m_pDlgWnd;
    if (pDX->m_bSaveAndValidate && dialog->IsKindOf(RUNTIME_CLASS(COlePropertyPage)))
        static_cast<COlePropertyPage*>(dialog)->SetModifiedFlag(FALSE);
}

namespace {

LPOLESTR TaskMemText(const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (!copy) AfxThrowMemoryException();
    memcpy(copy, text.c_str(), bytes);
    return copy;
}

}  // namespace

STDMETHODIMP COlePropertyPage::XPropertyPage::SetPageSite(IPropertyPageSite* site) {
    return AfxGuarded([&] {
        owner()->m_site = site;
        return S_OK;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
    return AfxGuarded([&]() -> HRESULT {
        COlePropertyPage* page = owner();
        if (!rect) return E_POINTER;
        if (page->m_hWnd) return E_UNEXPECTED;
        if (!page->CreateDlg(MAKEINTRESOURCEA(page->m_idTemplate), CWnd::FromHandle(parent))) return E_FAIL;
        ::MoveWindow(page->m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                     TRUE);
        if (page->UpdateData(FALSE)) return S_OK;
        page->DestroyWindow();
        return E_FAIL;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Deactivate() {
    return AfxGuarded([&] {
        owner()->DestroyWindow();
        return S_OK;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::GetPageInfo(PROPPAGEINFO* info) {
    return AfxGuarded([&]() -> HRESULT {
        if (!info) return E_POINTER;
        COlePropertyPage* page = owner();
        CString caption;
        caption.LoadString(page->m_idCaption);
        CDialogTemplate dialogTemplate;
        dialogTemplate.Load(AfxGetResourceHandle(), MAKEINTRESOURCEA(page->m_idTemplate));
        info->cb = sizeof *info;
        info->size = dialogTemplate.GetSizeInPixels();
        info->pszDocString = nullptr;
        info->pszHelpFile = nullptr;
        info->dwHelpContext = 0;
        info->pszTitle = TaskMemText(caption.ToWide());
        return S_OK;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::SetObjects(ULONG count, IUnknown** objects) {
    return AfxGuarded([&]() -> HRESULT {
        if (count && !objects) return E_POINTER;
        std::vector<ComPtr<IUnknown>> kept(objects, objects + count);
        owner()->m_objects.swap(kept);
        return S_OK;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Show(UINT command) {
    return AfxGuarded([&]() -> HRESULT {
        if (!owner()->m_hWnd) return E_UNEXPECTED;
        ::ShowWindow(owner()->m_hWnd, int(command));
        return S_OK;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Move(LPCRECT rect) {
    return AfxGuarded([&]() -> HRESULT {
        if (!rect) return E_POINTER;
        if (!owner()->m_hWnd) return E_UNEXPECTED;
        ::MoveWindow(owner()->m_hWnd, rect->left, rect->top, rect->right - rect->left,
                     rect->bottom - rect->top, TRUE);
        return S_OK;
    });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::IsPageDirty() {
    return AfxGuarded([&] { return owner()->m_bDirty ? S_OK : S_FALSE; });
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Apply() {
    return AfxGuarded([&]() -> HRESULT {
        COlePropertyPage* page = owner();
        if (!page->m_bDirty || !page->m_hWnd) return S_OK;
        return page->UpdateData(TRUE) ? S_OK : E_FAIL;
    });
}

// The page has no help file.
STDMETHODIMP COlePropertyPage::XPropertyPage::Help(LPCOLESTR) { return E_NOTIMPL; }

STDMETHODIMP COlePropertyPage::XPropertyPage::TranslateAccelerator(MSG* msg) {
    return AfxGuarded([&]() -> HRESULT {
        if (!msg) return E_POINTER;
        return owner()->PreTranslateInput(msg) ? S_OK : S_FALSE;
    });
}

// No field of the page is bound to a property, so none can take the focus for one.
STDMETHODIMP COlePropertyPage::XPropertyPage::EditProperty(DISPID) { return E_NOTIMPL; }
