#include "plugin/property_bag.h"

#include <utility>

#include "framework/core/com_object.h"
#include "framework/core/exceptions.h"

IMPLEMENT_DYNAMIC(CPropertyBagItem, CObject)

CPropertyBagItem::CPropertyBagItem(CString name) : m_strName(std::move(name)) {}

namespace {

// Names are kept in the ANSI code page, so names that map to the same text are one name.
HRESULT AnsiFromWide(LPCOLESTR text, CString& ansi) {
    return ansi.SetWide(text) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

}  // namespace

CPropertyBagItem* CPropertyBag::FindFirst(const CString& name) {
    for (const auto& item : m_listItems)
        if (item->m_strName == name) return item.get();
    return nullptr;
}

HRESULT CPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) {
    if (!name || !value) return E_POINTER;
    return AfxGuarded([&]() -> HRESULT {
        CString key;
        if (FAILED(AnsiFromWide(name, key))) return E_INVALIDARG;
        CPropertyBagItem* item = FindFirst(key);
        if (!item) return E_INVALIDARG;
        const HRESULT hr = value->vt == VT_EMPTY
                               ? VariantCopy(value, item->m_varValue.get())
                               : VariantChangeType(value, item->m_varValue.get(), 0, value->vt);
        if (SUCCEEDED(hr)) return S_OK;
        if (errorLog) {
            EXCEPINFO failure = {};
            failure.scode = hr;
            errorLog->AddError(name, &failure);
        }
        return E_FAIL;
    });
}

HRESULT CPropertyBag::Write(LPCOLESTR name, VARIANT* value) {
    if (!name || !value) return E_POINTER;
    return AfxGuarded([&]() -> HRESULT {
        CString key;
        const HRESULT converted = AnsiFromWide(name, key);
        if (FAILED(converted)) return converted;
        auto item = std::make_unique<CPropertyBagItem>(std::move(key));
        // A value the bag cannot copy is reported as the copy's failure, and no entry is kept.
        const HRESULT copied = VariantCopy(item->m_varValue.put(), value);
        if (FAILED(copied)) return copied;
        m_listItems.push_back(std::move(item));
        return S_OK;
    });
}
