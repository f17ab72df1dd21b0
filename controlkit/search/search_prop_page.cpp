#include "controlkit/search/search_prop_page.h"

#include "framework/control/registration.h"
#include "framework/win/app.h"
#include "resources/tressel/search_resources.h"

IMPLEMENT_DYNCREATE(CSearchPropPage, COlePropertyPage)
IMPLEMENT_OLECREATE_EX(CSearchPropPage, "SEARCH.SearchPropPage.1", 0x2E46102F, 0x386D, 0x11D2, 0xAA, 0x32,
                       0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E)

BOOL CSearchPropPage::CSearchPropPageFactory::UpdateRegistry(BOOL bRegister) {
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, nullptr);
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_SEARCH_PROPPAGE);
}

CSearchPropPage::CSearchPropPage() : COlePropertyPage(IDD_SEARCH_PROPPAGE, IDS_SEARCH_PROPPAGE_CAPTION) {}
