#include "plugin/interface_table.h"

#include <cstring>

HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry* table, std::size_t count,
                                REFIID iid, void** out) {
    if (!out) return E_POINTER;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::memcmp(table[i].iid, &iid, sizeof(IID)) != 0) continue;
        auto* found = reinterpret_cast<IUnknown*>(static_cast<char*>(object) + table[i].offset);
        found->AddRef();
        *out = found;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
