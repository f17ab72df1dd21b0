/*
 * Dispatches until the queue is empty, including messages posted by the handlers meanwhile.
 */
#include "messages.h"

#include <windows.h>

namespace support {

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace support
