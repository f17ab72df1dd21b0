#include "container/ambient_property.h"

#include <oleauto.h>
#include "framework/core/exceptions.h"

IMPLEMENT_DYNAMIC(CAmbientProperty, CObject)

CAmbientProperty::CAmbientProperty(DISPID dispid, const char* name, const VARIANT& value)
    : m_dispid(dispid), m_strName(name) {
    HRESULT hr = VariantCopy(m_varValue.put(), const_cast<VARIANT*>(&value));  // the source is only read
    if (FAILED(hr)) AfxThrowOleException(hr);
}
