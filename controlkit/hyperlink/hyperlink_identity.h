// What the Hyperlink control tells COM about itself beyond its factory: the dispatch and event
// interfaces of the type library, and its misc status.
#pragma once

#include <windows.h>

#include "tressel_type_library.h"

inline constexpr const IID& kHyperlinkDispatchIid = __uuidof(_DHyperlink);
inline constexpr const IID& kHyperlinkEventsIid = __uuidof(_DHyperlinkEvents);

constexpr DWORD kHyperlinkMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTSLIKEBUTTON |
                                       OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                                       OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
static_assert(kHyperlinkMiscStatus == 0x00021191, "the registered misc status");
