// One ambient property that the container answers to its controls.
#pragma once
#include <oaidl.h>
#include "framework/core/cstring.h"
#include "framework/core/object.h"
#include "framework/core/variant.h"

class CAmbientProperty : public CObject {
    DECLARE_DYNAMIC(CAmbientProperty)
public:
    // Copies value; the record is enabled.
    CAmbientProperty(DISPID dispid, const char* name, const VARIANT& value);
    CAmbientProperty(const CAmbientProperty&) = delete;
    CAmbientProperty& operator=(const CAmbientProperty&) = delete;

    DISPID GetDispid() const { return m_dispid; }
    CString GetName() const { return m_strName; }
    const VARIANT& GetValue() const { return *m_varValue.get(); }
    BOOL IsEnabled() const { return m_bEnabled; }

private:
    DISPID m_dispid;
    CString m_strName;
    Variant m_varValue;
    BOOL m_bEnabled = TRUE;
};
