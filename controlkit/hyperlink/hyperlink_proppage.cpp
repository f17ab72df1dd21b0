#include "controlkit/hyperlink/hyperlink_proppage.h"

#include "framework/control/registration.h"
#include "framework/win/app.h"
#include "resources/tressel/hyperlink_resources.h"

IMPLEMENT_DYNCREATE(CHyperlinkPropPage, COlePropertyPage)
IMPLEMENT_OLECREATE_EX(CHyperlinkPropPage, "HYPERLINK.HyperlinkPropPage.1", 0x2e46102b, 0x386d, 0x11d2, 0xaa,
                       0x32, 0x00, 0x40, 0x95, 0x80, 0xa0, 0x5e)

BOOL CHyperlinkPropPage::CHyperlinkPropPageFactory::UpdateRegistry(BOOL bRegister) {
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, nullptr);
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_HYPERLINK_PPG);
}

CHyperlinkPropPage::CHyperlinkPropPage()
    : COlePropertyPage(IDD_PROPPAGE_HYPERLINK, IDS_HYPERLINK_PPG_CAPTION) {}
