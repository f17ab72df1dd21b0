// The thread's key state with the given keys held (high bit set), as the dialog manager and the
// controls read it with GetKeyState while posted keys are dispatched; given back at the end:
//   support::HeldKeys shift({VK_SHIFT});  PostMessageA(focus, WM_KEYDOWN, VK_TAB, 1);  ...
#pragma once

#include <windows.h>

#include <vector>

namespace support {

class HeldKeys {
public:
    explicit HeldKeys(const std::vector<int>& keys);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256] = {};
};

}  // namespace support
