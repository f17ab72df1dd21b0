// A property bag that records every call: the name and the type asked of each Read with the error
// log passed, the name and type of each Write. It answers a stored value in the type it was
// stored with (a real bag's texts stay texts), and E_INVALIDARG for a name it does not hold.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "framework/core/com_object.h"
#include "framework/core/variant.h"

struct BagCall {
    std::wstring name;
    VARTYPE type;
    IErrorLog* log;  // Read's; null for a Write
};

bool operator==(const BagCall& a, const BagCall& b);
void PrintTo(const BagCall& call, std::ostream* out);

class RecordingBag final : public ComObject<RecordingBag, IPropertyBag> {
public:
    void Put(const wchar_t* name, Variant value);
    // The stored value; null when the bag has none of that name.
    const VARIANT* Find(const wchar_t* name) const;

    const std::vector<BagCall>& Reads() const { return m_reads; }
    const std::vector<BagCall>& Writes() const { return m_writes; }

    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override;

private:
    std::vector<std::pair<std::wstring, Variant>> m_entries;
    std::vector<BagCall> m_reads, m_writes;
};
