#include "controlkit/hyperlink/link_text_extent.h"

#include <windows.h>

#include <cstring>

#include "controlkit/control_module_app.h"
#include "framework/core/handles.h"

CSize LinkTextExtent(const char* text) {
    MemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc) return CSize();
    HGDIOBJ previousFont = SelectObject(dc.get(), AfxGetControlModule().m_fontLink.get());
    SIZE extent{};
    GetTextExtentPoint32A(dc.get(), text, int(std::strlen(text)), &extent);
    SelectObject(dc.get(), previousFont);
    return extent;
}
