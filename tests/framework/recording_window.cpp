#include "tests/framework/recording_window.h"

namespace {

LRESULT CALLBACK Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ReceivedMessages().push_back({hwnd, message, wParam, lParam});
    if (message == WM_APP + 7) return kOriginalAnswer;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* ClassName() {
    static ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Record;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "FrameworkRecordingWindow";
        return RegisterClassA(&wc);
    }();
    return atom ? "FrameworkRecordingWindow" : nullptr;
}

}  // namespace

std::vector<ReceivedMessage>& ReceivedMessages() {
    static std::vector<ReceivedMessage> messages;
    return messages;
}

WNDPROC RecordingWindowProc() { return Record; }

HWND CreateRecordingWindow(HWND parent, RECT rect) {
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    return CreateWindowExA(0, ClassName(), "recording", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

std::vector<UINT> MessagesReceivedBy(HWND hwnd) {
    std::vector<UINT> out;
    for (const ReceivedMessage& m : ReceivedMessages())
        if (m.hwnd == hwnd) out.push_back(m.message);
    return out;
}
