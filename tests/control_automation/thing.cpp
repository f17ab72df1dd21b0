#include "thing.h"

const IID IID_DThing = {0x6e2a41d1, 0x7b3c, 0x4f58, {0xa1, 0xe2, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x80}};
const IID IID_DThingEvents = {0x6e2a41d2, 0x7b3c, 0x4f58, {0xa1, 0xe2, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x80}};
const CLSID CLSID_Thing = {0x6e2a41d3, 0x7b3c, 0x4f58, {0xa1, 0xe2, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x80}};
const CLSID kThingPages[2] = {
    {0x6e2a41e0, 0x7b3c, 0x4f58, {0xa1, 0xe2, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x80}},
    {0x6e2a41e1, 0x7b3c, 0x4f58, {0xa1, 0xe2, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x80}},
};

CThing::CThing() {
    InitializeIIDs(&IID_DThing, &IID_DThingEvents);
    EnableAutomation();
    EnableConnections();
}

long CThing::Add(long amount, CString label) {
    m_lCount += amount;
    m_strLastLabel = label;
    return m_lCount;
}

void CThing::Clear() {
    m_lCount = 0;
    m_strLastLabel.Empty();
}

BEGIN_INTERFACE_MAP(CThing, CCmdTarget)
INTERFACE_PART(IID_IProvideClassInfo, m_xProvideClassInfo)
INTERFACE_PART(IID_IProvideClassInfo2, m_xProvideClassInfo)
INTERFACE_PART(IID_ISpecifyPropertyPages, m_xSpecifyPropertyPages)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CThing, CCmdTarget)
DISP_PROPERTY(CThing, "Title", 1, m_strTitle)
DISP_PROPERTY_NOTIFY(CThing, "Count", 2, m_lCount, OnCountChanged)
DISP_PROPERTY_EX(CThing, "Size", 3, GetSize, SetSize)
DISP_PROPERTY(CThing, "Visible", 4, m_bVisible)
DISP_PROPERTY_GET(CThing, "Version", 7, GetVersion)
DISP_FUNCTION(CThing, "Add", 5, Add)
DISP_FUNCTION(CThing, "Clear", 6, Clear)
DISP_STOCKPROP_BACKCOLOR(CThing)
DISP_STOCKPROP_FONT(CThing)
DISP_STOCKPROP_ENABLED(CThing)
END_DISPATCH_MAP()

BEGIN_CONNECTION_MAP(CThing, CCmdTarget)
CONNECTION_EVENTS()
CONNECTION_PART(IID_IPropertyNotifySink)
END_CONNECTION_MAP()
