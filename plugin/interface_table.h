// QueryInterface as data: a constant table of the interfaces an object shows, and one lookup.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstddef>

struct InterfaceEntry {
    const IID* iid;
    std::ptrdiff_t offset;  // of the interface's pointer within the object
};

// Stores the interface and adds a reference for an id in the table (compared as raw bytes);
// otherwise stores null and answers E_NOINTERFACE.
HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry* table, std::size_t count,
                                REFIID iid, void** out);

template <std::size_t N>
HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry (&table)[N], REFIID iid,
                                void** out) {
    return QueryInterfaceFromTable(object, table, N, iid, out);
}
