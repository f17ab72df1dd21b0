// Identities that TRESSEL.OCX's classes and its type library share, as the type library's header
// declares them.
#pragma once

#include <windows.h>

#include "tressel_type_library.h"

// HYPERLINKLib, version 1.0: the type library of both controls.
inline constexpr const GUID& kHyperlinkLibId = LIBID_HYPERLINKLib;
inline constexpr WORD kHyperlinkLibMajor = 1;
inline constexpr WORD kHyperlinkLibMinor = 0;

// The two controls, which registration enters in the safety categories.
inline constexpr const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);
inline constexpr const CLSID& kSearchClsid = __uuidof(Search);
