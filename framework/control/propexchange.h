// Property exchange: a control's one routine, DoPropExchange(CPropExchange*), names each persisted
// property once with its default, and the same routine saves, loads and resets through four media:
//
//   void CMyCtrl::DoPropExchange(CPropExchange* pPX) {
//       ExchangeVersion(pPX, 0x00010000, TRUE);
//       PX_String(pPX, "Title", m_strTitle, "Undefined");
//       PX_Long(pPX, "HSEARCHDOCUMENT", m_lDocument, -1);
//   }
//   HRESULT hr = LoadFromBag(bag, [&](CPropExchange* pPX) { DoPropExchange(pPX); });
//
// Stream (IStream): exactly what the routine exchanged, in its order, no names, no padding; a
// property exchanged twice is written twice and read twice. Binary forms, little-endian:
//   long, colour, version   4 bytes
//   bool                    2 bytes, a VARIANT_BOOL (0xFFFF true, 0 false; any non-zero loads true)
//   string                  4-byte byte count, then the bytes in the ANSI code page, no terminator
// A load that fails (a read error, or a stream that ends inside a value: STG_E_READFAULT) answers
// that error; the properties read before it keep what they read, the rest take their defaults.
// Storage (IStorage): the stream form in the storage's stream "Contents"; a storage without it
// loads as a failed stream (the storage's error, every property its default).
// Property bag (IPropertyBag): each name is read once per load (a name exchanged again takes
// what that read answered), with no error log, asking for VT_I4 (long, colour, version as
// "_Version"), VT_BOOL or VT_BSTR (strings as UTF-16 of the ANSI text); a value of another type
// is converted with VariantChangeType; a missing, empty or unconvertible value gives the default. A bag load answers S_OK. A save writes each value in that type.
// Reset: every property takes its default; a reset is a load (IsLoading() is TRUE).
// A property exchanged without a default keeps its value when a load finds none and at a reset.
// A save stops at the first failed write and answers its error. Every backend answers an HRESULT
// and throws nothing: an exception from the routine answers its status code.
#pragma once
#include <objidl.h>
#include <ocidl.h>
#include <functional>
#include "framework/core/cstring.h"

class CPropExchange;
using PropExchangeRoutine = std::function<void(CPropExchange*)>;

HRESULT SaveToStream(IStream* stream, const PropExchangeRoutine& routine);
HRESULT LoadFromStream(IStream* stream, const PropExchangeRoutine& routine);
HRESULT SaveToBag(IPropertyBag* bag, const PropExchangeRoutine& routine);
HRESULT LoadFromBag(IPropertyBag* bag, const PropExchangeRoutine& routine);
HRESULT SaveToStorage(IStorage* storage, const PropExchangeRoutine& routine);
HRESULT LoadFromStorage(IStorage* storage, const PropExchangeRoutine& routine);
HRESULT ResetToDefaults(const PropExchangeRoutine& routine);

// One property as a medium sees it: its value, its default, its forms (propexchange_value.h).
class PropertyValue;

class CPropExchange {
public:
    virtual ~CPropExchange() = default;
    CPropExchange(const CPropExchange&) = delete;
    CPropExchange& operator=(const CPropExchange&) = delete;

    BOOL IsLoading() const { return m_bLoading; }
    // The version the data were written with: after a load's version exchange, the loaded one;
    // on a save or reset, the one the routine exchanged. 0 before any version exchange. The
    // owner may set it before a save so that an unconverted version is written again.
    DWORD GetVersion() const { return m_dwVersion; }
    void SetVersion(DWORD version) { m_dwVersion = version; }

    // Saves, loads or resets one property; false when the medium failed (the value then holds
    // its default when it has one).
    virtual bool ExchangeProp(const char* name, PropertyValue& value) = 0;

protected:
    explicit CPropExchange(bool loading) : m_bLoading(loading) {}

private:
    bool m_bLoading;
    DWORD m_dwVersion = 0;
};

BOOL PX_Long(CPropExchange* pPX, const char* name, LONG& value);
BOOL PX_Long(CPropExchange* pPX, const char* name, LONG& value, LONG defaultValue);
BOOL PX_Bool(CPropExchange* pPX, const char* name, BOOL& value);
BOOL PX_Bool(CPropExchange* pPX, const char* name, BOOL& value, BOOL defaultValue);
BOOL PX_Color(CPropExchange* pPX, const char* name, OLE_COLOR& value);
BOOL PX_Color(CPropExchange* pPX, const char* name, OLE_COLOR& value, OLE_COLOR defaultValue);
BOOL PX_String(CPropExchange* pPX, const char* name, CString& value);
BOOL PX_String(CPropExchange* pPX, const char* name, CString& value, const char* defaultValue);

// The version as "_Version" (a bag) or a 4-byte value where the routine exchanges it (a stream);
// version is also the default when the data hold none. A load makes the version read the
// exchange's GetVersion(). A save writes version when convert is true, else the exchange's
// GetVersion() when the owner set one (the version it loaded), else version.
BOOL ExchangeVersion(CPropExchange* pPX, DWORD version, BOOL convert = TRUE);
