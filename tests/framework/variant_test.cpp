// The owned VARIANT: typed makers, clearing on refill and at scope exit, moves that leave the
// source empty.
#include "framework/core/variant.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/core/com_object.h"

namespace {

// An object whose references show what the VARIANT holds.
class Counted final : public ComObject<Counted, IDispatch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    void OnFinalRelease() {}  // on the test's stack
};

struct MakerCase {
    const char* name;
    Variant (*make)();
    VARTYPE type;
    LONG number;          // the value as VT_I4, for numbers and flags
    const wchar_t* text;  // for BSTRs; null for a null BSTR
};

void PrintTo(const MakerCase& c, std::ostream* out) { *out << c.name; }

class VariantMakers : public testing::TestWithParam<MakerCase> {};

TEST_P(VariantMakers, HoldTheTypedValue) {
    const MakerCase& c = GetParam();
    Variant value = c.make();
    EXPECT_TRUE(value);
    ASSERT_EQ(V_VT(value.get()), c.type);
    if (c.type == VT_BSTR) {
        const BSTR text = V_BSTR(value.get());
        if (c.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::wstring(text, SysStringLen(text)), c.text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
    } else {
        Variant number;
        ASSERT_EQ(VariantChangeType(number.get(), value.get(), 0, VT_I4), S_OK);
        EXPECT_EQ(V_I4(number.get()), c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariantMakers,
    testing::Values(MakerCase{"true", [] { return Variant::Bool(true); }, VT_BOOL, VARIANT_TRUE, nullptr},
                    MakerCase{"false", [] { return Variant::Bool(false); }, VT_BOOL, VARIANT_FALSE, nullptr},
                    MakerCase{"short", [] { return Variant::Short(-7); }, VT_I2, -7, nullptr},
                    MakerCase{"long", [] { return Variant::Long(70000); }, VT_I4, 70000, nullptr},
                    MakerCase{"text", [] { return Variant::Text(L"abc"); }, VT_BSTR, 0, L"abc"},
                    MakerCase{"empty text", [] { return Variant::Text(L""); }, VT_BSTR, 0, L""},
                    // "Поиск" in code page 1251, the prefix's ANSI code page.
                    MakerCase{"ANSI text", [] { return Variant::AnsiText("\xCF\xEE\xE8\xF1\xEA"); }, VT_BSTR,
                              0, L"\x041F\x043E\x0438\x0441\x043A"},
                    MakerCase{"empty ANSI text", [] { return Variant::AnsiText(""); }, VT_BSTR, 0, nullptr}));

TEST(Variant, StartsEmpty) {
    Variant value;
    EXPECT_FALSE(value);
    EXPECT_EQ(V_VT(value.get()), VT_EMPTY);
}

TEST(Variant, InterfacesAreReferencedWhileHeldAndReleasedWhenCleared) {
    Counted object;
    {
        Variant dispatch = Variant::Dispatch(&object);
        EXPECT_EQ(V_VT(dispatch.get()), VT_DISPATCH);
        EXPECT_EQ(V_DISPATCH(dispatch.get()), &object);
        Variant unknown = Variant::Unknown(&object);
        EXPECT_EQ(V_VT(unknown.get()), VT_UNKNOWN);
        EXPECT_EQ(V_UNKNOWN(unknown.get()), static_cast<IUnknown*>(&object));
        EXPECT_EQ(object.RefCount(), 2u);
        unknown.put();
        EXPECT_EQ(V_VT(unknown.get()), VT_EMPTY) << "put() clears the old value";
        EXPECT_EQ(object.RefCount(), 1u);
    }
    EXPECT_EQ(object.RefCount(), 0u) << "cleared at scope exit";
}

TEST(Variant, AMoveCarriesTheValueAndLeavesTheSourceEmpty) {
    Counted object;
    Variant source = Variant::Unknown(&object);
    Variant target(std::move(source));
    EXPECT_FALSE(source);
    EXPECT_EQ(V_UNKNOWN(target.get()), static_cast<IUnknown*>(&object));
    EXPECT_EQ(object.RefCount(), 1u);
    Variant other = Variant::Dispatch(&object);
    EXPECT_EQ(object.RefCount(), 2u);
    target = std::move(other);  // the old value is cleared
    EXPECT_EQ(object.RefCount(), 1u);
    EXPECT_EQ(V_VT(target.get()), VT_DISPATCH);
    target.put();
    EXPECT_EQ(object.RefCount(), 0u);
}

TEST(Variant, NullInterfacesAreHeldWithoutAReference) {
    EXPECT_EQ(V_VT(Variant::Dispatch(nullptr).get()), VT_DISPATCH);
    EXPECT_EQ(V_DISPATCH(Variant::Dispatch(nullptr).get()), nullptr);
    EXPECT_EQ(V_UNKNOWN(Variant::Unknown(nullptr).get()), nullptr);
}

}  // namespace
