// A control's property page: IPropertyPage2 over a dialog template of the resource module and a
// caption string. Activate builds the dialog as a child of the frame's window at the rectangle
// given and loads it (UpdateData(FALSE)); Apply saves a modified page (UpdateData(TRUE)). A
// page's DoDataExchange ends with DDP_PostProcessing. The objects the frame hands over are kept
// with a reference each until the next SetObjects or the page's end. A page made by its class
// factory lives while a reference to it does; its window ends with Deactivate.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <vector>
#include "framework/core/comptr.h"
#include "framework/win/dialogwnd.h"

class COlePropertyPage : public CDialogWnd {
    DECLARE_DYNAMIC(COlePropertyPage)
public:
    COlePropertyPage(UINT templateId, UINT captionId);
    ~COlePropertyPage() override;

    // A page that becomes modified tells its site that it is dirty.
    void SetModifiedFlag(BOOL modified = TRUE);
    BOOL IsModified() const { return m_bDirty; }

    // The objects whose properties the page shows, as the frame handed them over.
    const std::vector<ComPtr<IUnknown>>& GetObjects() const { return m_objects; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;  // DDP_PostProcessing only

    DECLARE_INTERFACE_MAP()

private:
    class XPropertyPage : public NestedInterface<COlePropertyPage, IPropertyPage2> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
        STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
        STDMETHODIMP Deactivate() override;
        STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
        STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
        STDMETHODIMP Show(UINT command) override;
        STDMETHODIMP Move(LPCRECT rect) override;
        STDMETHODIMP IsPageDirty() override;
        STDMETHODIMP Apply() override;
        STDMETHODIMP Help(LPCOLESTR helpDir) override;
        STDMETHODIMP TranslateAccelerator(MSG* msg) override;
        STDMETHODIMP EditProperty(DISPID dispid) override;
    };

    UINT m_idTemplate;
    UINT m_idCaption;
    BOOL m_bDirty = FALSE;
    ComPtr<IPropertyPageSite> m_site;
    std::vector<ComPtr<IUnknown>> m_objects;
    XPropertyPage m_xPropertyPage{this};
};

// The closing step of a page's exchange: a save has handed the page's values to the objects,
// so the page is no longer modified. A load changes nothing.
void DDP_PostProcessing(CDataExchange* pDX);
