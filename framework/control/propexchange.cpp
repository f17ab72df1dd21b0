/*
 * Turns a control's member variables into persisted values and back, whatever the medium. A PX_
 * function wraps the member and its optional default in a TypedValue and passes it to the
 * exchange's ExchangeProp. The medium behind that exchange then calls back through PropertyValue
 * to write, read, convert or reset the value, and TypedValue leaves the byte and variant forms to
 * the Codec for its type. The wrapper refers to the member directly, so a successful load changes
 * the control at once.
 */
#include "framework/control/propexchange.h"

#include <optional>
#include <string>
#include <utility>
#include "framework/control/propexchange_value.h"
#include "framework/core/exceptions.h"

namespace {

HRESULT WriteExactly(IStream* stream, const void* bytes, ULONG count) {
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes, count, &written);
    if (FAILED(hr)) return hr;
    // IStream::Write may succeed and still store fewer bytes than asked, so the count is checked
    // as well as the result.
    return written == count ? S_OK : STG_E_MEDIUMFULL;
}

// A stream that ends before count bytes holds no whole value.
HRESULT ReadExactly(IStream* stream, void* bytes, ULONG count) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(bytes, count, &read);
    if (FAILED(hr)) return hr;
    return read == count ? S_OK : STG_E_READFAULT;
}

HRESULT WriteWord(IStream* stream, DWORD value) {
    // Shifting the bytes out one by one fixes the order whatever the processor: 0x80000005 is
    // written as 05 00 00 80.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return WriteExactly(stream, bytes, sizeof bytes);
}

HRESULT ReadWord(IStream* stream, DWORD& value) {
    BYTE bytes[4];
    const HRESULT hr = ReadExactly(stream, bytes, sizeof bytes);
    // Each byte is widened to DWORD before its shift; a plain BYTE would become an int, which 0x80
    // << 24 does not fit. A failed read leaves value untouched.
    if (SUCCEEDED(hr))
        value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return hr;
}

// The persisted forms of one member type.
template <class T>
struct Codec;

template <>
struct Codec<LONG> {
    static constexpr VARTYPE kType = VT_I4;
    static Variant ToVariant(LONG value) { return Variant::Long(value); }
    // The union member is read without looking at the variant's type, so the caller must have
    // converted it to kType first. This holds for the other codecs too.
    static LONG FromVariant(const VARIANT& typed) { return V_I4(&typed); }
    static HRESULT Write(IStream* stream, LONG value) { return WriteWord(stream, DWORD(value)); }
    static HRESULT Read(IStream* stream, LONG& value) {
        DWORD word = 0;
        const HRESULT hr = ReadWord(stream, word);
        if (SUCCEEDED(hr)) value = LONG(word);
        return hr;
    }
};

// Colours and versions: the 32 bits as a long, so that system colours (high bit set) pass a bag.
template <>
struct Codec<DWORD> {
    static constexpr VARTYPE kType = VT_I4;
    // A system colour such as 0x80000005 travels as the long -2147483643, and FromVariant casts it
    // back to the same bits.
    static Variant ToVariant(DWORD value) { return Variant::Long(LONG(value)); }
    static DWORD FromVariant(const VARIANT& typed) { return DWORD(V_I4(&typed)); }
    static HRESULT Write(IStream* stream, DWORD value) { return WriteWord(stream, value); }
    static HRESULT Read(IStream* stream, DWORD& value) { return ReadWord(stream, value); }
};

// BOOL is an int and LONG a long, which are distinct types even at equal size, so the two
// specialisations do not collide.
template <>
struct Codec<BOOL> {
    static constexpr VARTYPE kType = VT_BOOL;
    static Variant ToVariant(BOOL value) { return Variant::Bool(value != FALSE); }
    static BOOL FromVariant(const VARIANT& typed) { return V_BOOL(&typed) != VARIANT_FALSE; }
    static HRESULT Write(IStream* stream, BOOL value) {
        // A BOOL may hold any non-zero number; it is reduced to VARIANT_TRUE first, so 1 and 7 are
        // both written as FF FF.
        const VARIANT_BOOL flag = value ? VARIANT_TRUE : VARIANT_FALSE;
        const BYTE bytes[2] = {BYTE(flag), BYTE(flag >> 8)};
        return WriteExactly(stream, bytes, sizeof bytes);
    }
    static HRESULT Read(IStream* stream, BOOL& value) {
        BYTE bytes[2];
        const HRESULT hr = ReadExactly(stream, bytes, sizeof bytes);
        if (SUCCEEDED(hr)) value = (bytes[0] | bytes[1]) != 0;
        return hr;
    }
};

template <>
struct Codec<CString> {
    static constexpr VARTYPE kType = VT_BSTR;
    static Variant ToVariant(const CString& value) { return Variant::Text(value.ToWide().c_str()); }
    static CString FromVariant(const VARIANT& typed) { return CString(V_BSTR(&typed)); }
    static HRESULT Write(IStream* stream, const CString& value) {
        // The count comes first because no terminator follows: "abc" takes seven bytes, 03 00 00
        // 00 61 62 63, and an empty string just the four of its count.
        const HRESULT hr = WriteWord(stream, DWORD(value.GetLength()));
        return FAILED(hr) ? hr : WriteExactly(stream, value.GetString(), ULONG(value.GetLength()));
    }
    // Reads in chunks, so that a count beyond the stream's end fails before it is allocated.
    static HRESULT Read(IStream* stream, CString& value) {
        DWORD length = 0;
        HRESULT hr = ReadWord(stream, length);
        std::string bytes;
        // A length of 10000 is read as 4096, 4096 and 1808 bytes. A damaged count of four billion
        // in a short stream fails at the first chunk that comes up short, having allocated little
        // more than the stream really held.
        for (DWORD done = 0; SUCCEEDED(hr) && done < length;) {
            const DWORD chunk = length - done < 4096 ? length - done : 4096;
            bytes.resize(done + chunk);
            hr = ReadExactly(stream, &bytes[done], chunk);
            done += chunk;
        }
        if (SUCCEEDED(hr)) value = CString(bytes.data(), int(bytes.size()));
        return hr;
    }
};

// Holds a reference to the control's member, not a copy, so it must not outlive the ExchangeProp
// call it is built for.
template <class T>
class TypedValue final : public PropertyValue {
public:
    TypedValue(T& value, std::optional<T> defaultValue)
        : m_value(value), m_default(std::move(defaultValue)) {}

    VARTYPE VariantType() const override { return Codec<T>::kType; }
    Variant ToVariant() const override {
        Variant typed = Codec<T>::ToVariant(m_value);
        // An empty Variant here means that its value could not be allocated. The method returns no
        // HRESULT, so the failure has to leave as an exception.
        if (!typed) AfxThrowMemoryException();
        return typed;
    }
    void FromVariant(const VARIANT& typed) override { m_value = Codec<T>::FromVariant(typed); }
    HRESULT WriteTo(IStream* stream) const override { return Codec<T>::Write(stream, m_value); }
    HRESULT ReadFrom(IStream* stream) override {
        // Reading goes through a local, so a stream that ends inside a value leaves the member
        // whole, ready to be reset or kept.
        T read = m_value;
        const HRESULT hr = Codec<T>::Read(stream, read);
        if (SUCCEEDED(hr)) m_value = std::move(read);
        return hr;
    }
    void Reset() override {
        // Without a default the member keeps its current value, which is how the PX_ overloads
        // that take no default behave on a reset.
        if (m_default) m_value = *m_default;
    }

private:
    T& m_value;
    std::optional<T> m_default;
};

// Callers name T outright, since neither std::nullopt nor a plain default value would let the
// compiler deduce std::optional<T>.
template <class T>
BOOL Exchange(CPropExchange* pPX, const char* name, T& value, std::optional<T> defaultValue) {
    TypedValue<T> typed(value, std::move(defaultValue));
    return pPX->ExchangeProp(name, typed);
}

}  // namespace

BOOL PX_Long(CPropExchange* pPX, const char* name, LONG& value) {
    return Exchange<LONG>(pPX, name, value, std::nullopt);
}
BOOL PX_Long(CPropExchange* pPX, const char* name, LONG& value, LONG defaultValue) {
    return Exchange<LONG>(pPX, name, value, defaultValue);
}
BOOL PX_Bool(CPropExchange* pPX, const char* name, BOOL& value) {
    return Exchange<BOOL>(pPX, name, value, std::nullopt);
}
BOOL PX_Bool(CPropExchange* pPX, const char* name, BOOL& value, BOOL defaultValue) {
    return Exchange<BOOL>(pPX, name, value, defaultValue);
}
BOOL PX_Color(CPropExchange* pPX, const char* name, OLE_COLOR& value) {
    // OLE_COLOR is another name for DWORD, so colours share the version's codec.
    return Exchange<DWORD>(pPX, name, value, std::nullopt);
}
BOOL PX_Color(CPropExchange* pPX, const char* name, OLE_COLOR& value, OLE_COLOR defaultValue) {
    return Exchange<DWORD>(pPX, name, value, defaultValue);
}
BOOL PX_String(CPropExchange* pPX, const char* name, CString& value) {
    return Exchange<CString>(pPX, name, value, std::nullopt);
}
BOOL PX_String(CPropExchange* pPX, const char* name, CString& value, const char* defaultValue) {
    return Exchange<CString>(pPX, name, value, CString(defaultValue));
}

BOOL ExchangeVersion(CPropExchange* pPX, DWORD version, BOOL convert) {
    // True just for a save that must not convert and whose exchange already carries a version.
    // With 0x00010000 loaded, version 0x00020000 and convert FALSE, the save writes 0x00010000;
    // with convert TRUE it writes 0x00020000.
    const bool keepLoaded = !pPX->IsLoading() && !convert && pPX->GetVersion() != 0;
    DWORD persisted = keepLoaded ? pPX->GetVersion() : version;
    const BOOL exchanged = Exchange<DWORD>(pPX, "_Version", persisted, version);
    // Set after the exchange, since a load replaces persisted with what it read. Code later in the
    // routine can then branch on GetVersion(), so the version has to be exchanged before the
    // properties that depend on it.
    pPX->SetVersion(persisted);
    return exchanged;
}
