// How large a link's text is: its extent in the module's link font on a device context like the
// screen's.
#pragma once

#include "framework/win/geometry.h"

// Width and height in pixels of the whole text; (0, 0) when nothing can be measured.
CSize LinkTextExtent(const char* text);
