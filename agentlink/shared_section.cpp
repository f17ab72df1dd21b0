#include "agentlink/shared_section.h"

#include "framework/core/handles.h"

#include <string>

namespace {

// "Local\<MODULE FILE NAME>.DataExc": the 32-bit and the 64-bit TRESSEL.OCX open one mapping in
// the session, and a module of another name keeps a section of its own.
std::wstring SectionName() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&SectionName), &self);
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring file(path, length);
    file.erase(0, file.find_last_of(L'\\') + 1);
    CharUpperBuffW(&file[0], static_cast<DWORD>(file.size()));
    return L"Local\\" + file + L".DataExc";
}

// The section as this process maps it. Creating and opening are one atomic step of the system, so
// processes that attach at the same moment meet in one mapping, and a new mapping is all zeros.
// The mapping keeps the default security of the process's token and is never executable.
class SectionView {
public:
    SectionView()
        : m_mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       sizeof(SharedSection), SectionName().c_str())),
          m_view(m_mapping ? MapViewOfFile(m_mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                           sizeof(SharedSection))
                           : nullptr) {}

    // A name taken by an object that is not such a mapping leaves this process a section of its
    // own, so the module still starts; it then shares nothing with the agent.
    SharedSection& Section() { return m_view ? *static_cast<SharedSection*>(m_view.get()) : m_unshared; }

private:
    KernelHandle m_mapping;
    MappedView m_view;
    SharedSection m_unshared = {};
};

SectionView g_section;

}  // namespace

extern "C" int WINAPI GetSharedDate(void** mailbox) {
    *mailbox = g_section.Section().mailbox;
    return 0;
}

extern "C" LONG WINAPI GetCount() { return g_section.Section().attachCount; }

unsigned char* MailboxBuffer() { return g_section.Section().mailbox; }

void IncrementAttachCount() { InterlockedIncrement(&g_section.Section().attachCount); }

void DecrementAttachCount() { InterlockedDecrement(&g_section.Section().attachCount); }
