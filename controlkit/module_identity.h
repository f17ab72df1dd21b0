// Identities that TRESSEL.OCX's classes and its type library share.
#pragma once

#include <windows.h>

// HYPERLINKLib, version 1.0: the type library of both controls.
inline constexpr GUID kHyperlinkLibId = {
    0x2E461027, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};
inline constexpr WORD kHyperlinkLibMajor = 1;
inline constexpr WORD kHyperlinkLibMinor = 0;

// The two controls, which registration enters in the safety categories.
inline constexpr CLSID kHyperlinkClsid = {
    0x2E46102A, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};
inline constexpr CLSID kSearchClsid = {
    0x2E46102E, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};
