// An owned VARIANT: initialized empty, cleared when it goes or is refilled through put().
// Move-only. get() lends the value for in and in-out parameters; put() clears it and hands out
// the slot for a call that fills it. The makers build the typed values the code passes around;
// a maker that cannot allocate or convert answers an empty value, which tests false.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string_view>

class Variant {
public:
    Variant() { VariantInit(&m_value); }
    Variant(Variant&& other) noexcept : m_value(other.m_value) { VariantInit(&other.m_value); }
    Variant& operator=(Variant&& other) noexcept {
        if (this != &other) {
            VariantClear(&m_value);
            m_value = other.m_value;
            VariantInit(&other.m_value);
        }
        return *this;
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&m_value); }

    VARIANT* get() { return &m_value; }
    const VARIANT* get() const { return &m_value; }
    VARIANT* put() {
        VariantClear(&m_value);
        return &m_value;
    }
    explicit operator bool() const { return V_VT(&m_value) != VT_EMPTY; }

    static Variant Bool(bool value) {
        Variant v(VT_BOOL);
        V_BOOL(&v.m_value) = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }
    static Variant Short(SHORT value) {
        Variant v(VT_I2);
        V_I2(&v.m_value) = value;
        return v;
    }
    static Variant Long(LONG value) {
        Variant v(VT_I4);
        V_I4(&v.m_value) = value;
        return v;
    }
    // A BSTR copy of UTF-16 text; the empty text is an allocated empty BSTR.
    static Variant Text(const wchar_t* text) {
        BSTR copy = SysAllocString(text);
        return copy ? AdoptText(copy) : Variant();
    }
    // A BSTR converted from text in the ANSI code page; the empty text is a null BSTR.
    static Variant AnsiText(std::string_view text) {
        if (text.empty()) return AdoptText(nullptr);
        const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
        BSTR converted = units ? SysAllocStringLen(nullptr, UINT(units)) : nullptr;
        if (!converted) return Variant();
        MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), converted, units);
        return AdoptText(converted);
    }
    // The value holds a reference of its own.
    static Variant Dispatch(IDispatch* dispatch) {
        Variant v(VT_DISPATCH);
        V_DISPATCH(&v.m_value) = dispatch;
        if (dispatch) dispatch->AddRef();
        return v;
    }
    static Variant Unknown(IUnknown* unknown) {
        Variant v(VT_UNKNOWN);
        V_UNKNOWN(&v.m_value) = unknown;
        if (unknown) unknown->AddRef();
        return v;
    }

private:
    explicit Variant(VARTYPE type) {
        VariantInit(&m_value);
        V_VT(&m_value) = type;
    }
    static Variant AdoptText(BSTR text) {
        Variant v(VT_BSTR);
        V_BSTR(&v.m_value) = text;
        return v;
    }

    VARIANT m_value;
};
