// The property bag that carries an embed tag's attributes to a new control: a counted
// IPropertyBag over the name and value pairs in the order they were written.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <memory>
#include <vector>

#include "framework/core/com_object.h"
#include "framework/core/cstring.h"
#include "framework/core/object.h"
#include "framework/core/variant.h"

class CPropertyBagItem : public CObject {
    DECLARE_DYNAMIC(CPropertyBagItem)
public:
    explicit CPropertyBagItem(CString name);
    CPropertyBagItem(const CPropertyBagItem&) = delete;
    CPropertyBagItem& operator=(const CPropertyBagItem&) = delete;

    CString m_strName;   // in the ANSI code page, as written
    Variant m_varValue;  // the bag's own copy of the value
};

// No reference yet when made: the creator takes one through QueryInterface.
class CPropertyBag final : public ComObject<CPropertyBag, IPropertyBag> {
public:
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override;
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override;

private:
    ~CPropertyBag() override = default;
    CPropertyBagItem* FindFirst(const CString& name);

    std::vector<std::unique_ptr<CPropertyBagItem>> m_listItems;
};
