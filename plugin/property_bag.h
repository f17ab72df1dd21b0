// The property bag that carries an embed tag's attributes to a new control: a counted
// IPropertyBag over the name and value pairs in the order they were written.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/object.h"

class CPropertyBagItem : public CObject {
    DECLARE_DYNAMIC(CPropertyBagItem)
public:
    explicit CPropertyBagItem(std::string name);
    ~CPropertyBagItem() override;
    CPropertyBagItem(const CPropertyBagItem&) = delete;
    CPropertyBagItem& operator=(const CPropertyBagItem&) = delete;

    std::string m_strName;  // in the ANSI code page, as written
    VARIANT m_varValue;     // the bag's own copy of the value
};

class CPropertyBag final : public IPropertyBag {
public:
    CPropertyBag() = default;  // no reference yet: the creator takes one through QueryInterface
    CPropertyBag(const CPropertyBag&) = delete;
    CPropertyBag& operator=(const CPropertyBag&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override;
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override;

private:
    ~CPropertyBag() = default;
    CPropertyBagItem* FindFirst(const std::string& name);

    LONG m_nRefs = 0;
    std::vector<std::unique_ptr<CPropertyBagItem>> m_listItems;
};
