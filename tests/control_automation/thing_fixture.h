// Each test gets a COM apartment and a fresh test object, whose last reference the fixture
// gives back at the end: every reference a test took must be back by then.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include "apartment.h"
#include "framework/core/comptr.h"
#include "framework/core/variant.h"
#include "hresult_text.h"
#include "thing.h"

class ThingTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(thing->ExternalRelease(), 0u) << "references left on the object"; }

    // A property put or get through the object's IDispatch.
    HRESULT Put(DISPID dispid, Variant value, EXCEPINFO* excepInfo = nullptr) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {value.get(), &named, 1, 1};
        return thing->Dispatch()->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                         excepInfo, nullptr);
    }
    Variant Get(DISPID dispid) {
        DISPPARAMS params = {nullptr, nullptr, 0, 0};
        Variant result;
        EXPECT_EQ(support::Hr(thing->Dispatch()->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &params,
                                                        result.put(), nullptr, nullptr)),
                  support::Hr(S_OK));
        return result;
    }

    support::Apartment com{support::Apartment::Kind::ole};
    CThing* thing = NewHeld<CThing>();
};

// A VARIANT's value as text ("17", "Untitled"), or its VARTYPE when it has none.
inline std::string Text(const VARIANT* value) {
    Variant text;
    if (FAILED(VariantChangeType(text.put(), const_cast<VARIANT*>(value), VARIANT_ALPHABOOL, VT_BSTR)))
        return "vt " + std::to_string(V_VT(value));
    return std::string(CString(static_cast<const wchar_t*>(V_BSTR(text.get()))));
}
