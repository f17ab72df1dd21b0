// The section that every process loading TRESSEL.OCX maps once, whatever its bitness: the attach
// count and the 2,048-byte mailbox through which the controls and the agent exchange requests and
// answers. It is the session's named mapping "Local\TRESSEL.OCX.DataExc" (the module's file name
// in upper case), which the 32-bit and the 64-bit module both open.
#pragma once

#include "agentlink/mailbox_protocol.h"

#include <windows.h>

#include <cstddef>

struct SharedSection {
    volatile LONG attachCount;  // processes in which the module is initialised
    LONG reserved;              // never read or written
    unsigned char mailbox[kMailboxSize];
};
static_assert(sizeof(SharedSection) == 2056, "the section is 2,056 bytes");
static_assert(offsetof(SharedSection, attachCount) == 0, "attach count at offset 0");
static_assert(offsetof(SharedSection, reserved) == 4, "reserved word at offset 4");
static_assert(offsetof(SharedSection, mailbox) == 8, "mailbox at offset 8");

// Exports for the agent (undecorated names in the module's .def file).
extern "C" {
// Stores the mailbox address through the out-parameter; always answers 0.
int WINAPI GetSharedDate(void** mailbox);
// The current attach count.
LONG WINAPI GetCount();
}
using GetSharedDateProc = int(WINAPI*)(void**);
using GetCountProc = LONG(WINAPI*)();

// Inside the module.
unsigned char* MailboxBuffer();
void IncrementAttachCount();
void DecrementAttachCount();
