// CSearchPropPage: the Search control's one property page, "General" (template 201), which
// shows a fixed text and exchanges no property with the control.
#pragma once

#include "framework/control/factory.h"
#include "framework/control/proppage.h"

class CSearchPropPage : public COlePropertyPage {
    DECLARE_DYNCREATE(CSearchPropPage)
    DECLARE_OLECREATE_EX(CSearchPropPage)
public:
    CSearchPropPage();
};
