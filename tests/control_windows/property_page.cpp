#include "property_page.h"

#include "templates.h"

namespace control_windows {

int TestPage::s_live = 0;

TestPage::TestPage() : COlePropertyPage(IDD_PAGE, IDS_PAGE_CAPTION) { ++s_live; }

TestPage::~TestPage() { --s_live; }

void TestPage::DoDataExchange(CDataExchange* pDX) {
    ++(pDX->m_bSaveAndValidate ? m_saves : m_loads);
    COlePropertyPage::DoDataExchange(pDX);
}

}  // namespace control_windows
