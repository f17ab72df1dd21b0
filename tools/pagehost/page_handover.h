// One browser window per session: a start of pagehost while a page window is open hands its
// page to that window (WM_COPYDATA with the page's full path), which navigates to it.
#pragma once

#include <windows.h>

#include <string>

// The page window's class, by which a start finds the open window.
constexpr char kPageWindowClass[] = "PageHostPage";
// WM_COPYDATA's dwData for "open this page"; the data is the path with its terminator, in the
// ANSI code page.
constexpr ULONG_PTR kOpenPageData = 0x50414745;

// Offers the page to the open page windows of other pagehost processes, first in Z order first;
// answers the window that took it, or null when none did.
HWND HandPageOver(const std::string& fullPath);

// The page a WM_COPYDATA asks to open; false when the message is no such request.
bool PageOfRequest(const COPYDATASTRUCT& request, std::string* path);
