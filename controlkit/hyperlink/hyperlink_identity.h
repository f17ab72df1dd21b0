// What the Hyperlink control tells COM about itself beyond its factory: the dispatch and event
// interfaces of the type library, and its misc status.
#pragma once

#include <windows.h>

constexpr IID kHyperlinkDispatchIid = {  // _DHyperlink
    0x2E461028,
    0x386D,
    0x11D2,
    {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};
constexpr IID kHyperlinkEventsIid = {  // _DHyperlinkEvents
    0x2E461029,
    0x386D,
    0x11D2,
    {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};

constexpr DWORD kHyperlinkMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTSLIKEBUTTON |
                                       OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                                       OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
static_assert(kHyperlinkMiscStatus == 0x00021191, "the registered misc status");
