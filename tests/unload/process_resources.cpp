#include "tests/unload/process_resources.h"

#include <winternl.h>

#include <vector>

namespace unload_test {

namespace {

// The system handle table's layout (SystemHandleInformation, class 16).
struct HandleEntry {
    ULONG processId;
    BYTE objectType;
    BYTE flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};
struct HandleTable {
    ULONG count;
    HandleEntry entries[1];
};
constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

// One entry of Wine's GDI handle table, as wide in 32-bit processes as in 64-bit ones; a free
// entry has type 0.
struct GdiTableEntry {
    ULONGLONG object;
    USHORT ownerProcess;
    USHORT lockAndCount;
    USHORT instance;
    BYTE type;
    BYTE flags;
    ULONGLONG userData;
};
static_assert(sizeof(GdiTableEntry) == 24, "the table's entry");
constexpr size_t kGdiTableEntries = 0x10000;
// GdiSharedHandleTable in the PEB.
constexpr size_t kGdiTableOffset = sizeof(void*) == 4 ? 0x94 : 0xF8;

const GdiTableEntry* GdiTable() {
    PROCESS_BASIC_INFORMATION process = {};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &process, sizeof process,
                                  nullptr) < 0)
        return nullptr;
    const BYTE* peb = reinterpret_cast<const BYTE*>(process.PebBaseAddress);
    return *reinterpret_cast<const GdiTableEntry* const*>(peb + kGdiTableOffset);
}

size_t UsedEntries(const GdiTableEntry* table) {
    size_t used = 0;
    for (size_t i = 0; i < kGdiTableEntries; ++i)
        if (table[i].type) ++used;
    return used;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

}  // namespace

size_t OpenHandles() {
    std::vector<BYTE> buffer(1 << 16);
    NTSTATUS status;
    ULONG needed = 0;
    while ((status = NtQuerySystemInformation(kSystemHandleInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed)) ==
           kInfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status < 0) return 0;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    const ULONG self = GetCurrentProcessId();
    size_t own = 0;
    for (ULONG i = 0; i < table->count; ++i)
        if (table->entries[i].processId == self) ++own;
    return own;
}

size_t HeapBytesInUse() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    size_t total = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heap);
    }
    return total;
}

DWORD NextTlsSlot() {
    const DWORD slot = TlsAlloc();
    TlsFree(slot);
    return slot;
}

size_t GdiObjects() {
    const GdiTableEntry* table = GdiTable();
    return table ? UsedEntries(table) : 0;
}

size_t GdiObjectsOf(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic = {};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0)
        return 0;
    const BYTE* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
    const GdiTableEntry* remoteTable = nullptr;
    if (!ReadProcessMemory(process, peb + kGdiTableOffset, &remoteTable, sizeof remoteTable, nullptr) ||
        !remoteTable)
        return 0;
    std::vector<GdiTableEntry> table(kGdiTableEntries);
    if (!ReadProcessMemory(process, remoteTable, table.data(), table.size() * sizeof(GdiTableEntry), nullptr))
        return 0;
    return UsedEntries(table.data());
}

size_t TopLevelWindows() {
    size_t count = 0;
    EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

Resources Measure() { return Resources{OpenHandles(), HeapBytesInUse(), NextTlsSlot()}; }

GuiResources MeasureGui() { return GuiResources{TopLevelWindows(), GdiObjects()}; }

}  // namespace unload_test
