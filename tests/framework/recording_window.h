// Real windows whose own window procedure records every message it receives.
#pragma once
#include <windows.h>
#include <vector>

struct ReceivedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level (parent null) or child window of the recording class.
HWND CreateRecordingWindow(HWND parent, RECT rect);
WNDPROC RecordingWindowProc();
// Messages that reached the recording procedure, for one window, in order.
std::vector<UINT> MessagesReceivedBy(HWND hwnd);
std::vector<ReceivedMessage>& ReceivedMessages();
// The value the recording procedure answers for WM_APP + 7 (to prove a result came from it).
constexpr LRESULT kOriginalAnswer = 0x5151;
