// CHyperlinkPropPage: the Hyperlink control's one property page, "General". It shows a fixed
// text and binds no property, so applying it changes nothing in the control.
#pragma once

#include "framework/control/factory.h"
#include "framework/control/proppage.h"

class CHyperlinkPropPage : public COlePropertyPage {
    DECLARE_DYNCREATE(CHyperlinkPropPage)
    DECLARE_OLECREATE_EX(CHyperlinkPropPage)
public:
    CHyperlinkPropPage();
};
