#include "agentlink/shared_section.h"

// One copy system-wide: the loader maps this section shared into every process.
static SharedSection g_sharedSection __attribute__((section(".DataExc"), shared, aligned(4))) = {};

extern "C" int WINAPI GetSharedDate(void** mailbox) {
    *mailbox = g_sharedSection.mailbox;
    return 0;
}

extern "C" LONG WINAPI GetCount() { return g_sharedSection.attachCount; }

unsigned char* MailboxBuffer() { return g_sharedSection.mailbox; }

void IncrementAttachCount() { InterlockedIncrement(&g_sharedSection.attachCount); }

void DecrementAttachCount() { InterlockedDecrement(&g_sharedSection.attachCount); }
