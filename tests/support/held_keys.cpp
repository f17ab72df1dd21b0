/*
 * Replaces the thread's whole keyboard state, so keys not listed read as up until destruction.
 */
#include "held_keys.h"

namespace support {

HeldKeys::HeldKeys(const std::vector<int>& keys) {
    GetKeyboardState(saved_);
    BYTE state[256] = {};
    for (int key : keys) state[key] = 0x80;
    SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { SetKeyboardState(saved_); }

}  // namespace support
