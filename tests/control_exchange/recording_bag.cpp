/*
 * Keeps named values in insertion order and logs the calls made through IPropertyBag, while Put
 * and Find bypass the logs. Write stores its copy through Put, so a later Read or Find sees it,
 * and a repeated name replaces the earlier value in place. Names compare exactly, case included.
 */
#include "recording_bag.h"

#include <ostream>

bool operator==(const BagCall& a, const BagCall& b) {
    return a.name == b.name && a.type == b.type && a.log == b.log;
}

void PrintTo(const BagCall& call, std::ostream* out) {
    *out << "{" << std::string(call.name.begin(), call.name.end()) << ", VT " << call.type << ", log "
         << static_cast<void*>(call.log) << "}";
}

void RecordingBag::Put(const wchar_t* name, Variant value) {
    for (auto& entry : m_entries)
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    m_entries.emplace_back(name, std::move(value));
}

const VARIANT* RecordingBag::Find(const wchar_t* name) const {
    for (const auto& entry : m_entries)
        if (entry.first == name) return entry.second.get();
    return nullptr;
}

STDMETHODIMP RecordingBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) {
    // Logged before the lookup, so failed reads are recorded too, and before VariantCopy replaces
    // the requested type in value.
    m_reads.push_back({name, V_VT(value), log});
    const VARIANT* stored = Find(name);
    if (!stored) return E_INVALIDARG;
    return VariantCopy(value, const_cast<VARIANT*>(stored));
}

STDMETHODIMP RecordingBag::Write(LPCOLESTR name, VARIANT* value) {
    m_writes.push_back({name, V_VT(value), nullptr});
    Variant copy;
    const HRESULT hr = VariantCopy(copy.put(), value);
    // A failed copy leaves its log entry but doesn't touch the stored value.
    if (SUCCEEDED(hr)) Put(name, std::move(copy));
    return hr;
}
