// Waits with a deadline for a condition that the message queue, another thread or another
// process makes true. PumpUntil runs this thread's messages meanwhile and wakes as soon as one
// arrives; WaitUntil only sleeps between looks, for conditions that need no message of this thread.
// Both answer whether the condition held before the time was up.
#pragma once

#include <windows.h>

#include "messages.h"

namespace support {

template <class Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

template <class Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs) {
    for (const DWORD start = GetTickCount();; Sleep(20)) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
    }
}

}  // namespace support
