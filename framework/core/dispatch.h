// Dispatch maps: a command target's automation members as one constant table per class, chained
// to its base class's table, walked by one generic Invoke.
//
// An entry holds the member's DISPID, its name, the VARTYPE of the property or of the method's
// result, a method's parameter types and thunks bound to the class's members. The C++ type of a
// member picks its VARTYPE (DispValue below): bool and BOOL are VT_BOOL, short VT_I2, long VT_I4,
// OLE_COLOR (unsigned long) VT_UI4, CString VT_BSTR (through the ANSI code page), IDispatch*
// VT_DISPATCH. A thunk may throw a framework exception; Invoke reports its status code.
//
//   BEGIN_DISPATCH_MAP(CThing, CCmdTarget)
//       DISP_PROPERTY(CThing, "Title", 1, m_strTitle)
//       DISP_PROPERTY_NOTIFY(CThing, "Count", 2, m_lCount, OnCountChanged)
//       DISP_PROPERTY_EX(CThing, "Size", 3, GetSize, SetSize)
//       DISP_FUNCTION(CThing, "Add", 4, Add)        // long Add(long, CString)
//   END_DISPATCH_MAP()
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>
#include <olectl.h>
#include <type_traits>
#include <utility>
#include "framework/core/cstring.h"
#include "framework/core/exceptions.h"

class CCmdTarget;

// A stock property is one of the control's stock component (framework/control/stock_properties.h):
// the base's persistence exchanges those, and no member property at a stock DISPID.
enum class DispatchKind { property, stockProperty, method };

struct DispatchMapEntry {
    const char* lpszName;  // null ends the table
    DISPID dispid;
    VARTYPE vt;  // the property's type, or the method's result (VT_EMPTY: none)
    DispatchKind kind;
    const VARTYPE* pParams;  // a method's parameter types, in declaration order
    UINT cParams;
    // Each receives values already converted to the declared types.
    void (*pfnGet)(CCmdTarget* target, VARIANT* result);                        // null: no get
    void (*pfnPut)(CCmdTarget* target, const VARIANT* value);                   // null: read-only
    void (*pfnCall)(CCmdTarget* target, const VARIANT* args, VARIANT* result);  // methods
};

struct DispatchMap {
    const DispatchMap* (*pfnGetBaseMap)();  // null at the root
    const DispatchMapEntry* pEntries;
};

// The entry for dispid in map or its bases, or null.
const DispatchMapEntry* AfxFindDispatchEntry(const DispatchMap* map, DISPID dispid);

// GetIDsOfNames from the table's names alone (no parameter names), for objects without type
// information: DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for each name not found.
HRESULT AfxDispatchMapIDsOfNames(const DispatchMap* map, LPOLESTR* names, UINT count, DISPID* dispids);

// Converts in to vt into out (cleared first); the VariantChangeType status. VT_UI4 also takes
// a negative 32-bit integer bit for bit, as containers pass system colours.
HRESULT AfxCoerceArgument(VARIANT* out, const VARIANT* in, VARTYPE vt);

// The one Invoke every dispatch map answers through (IDispatch::Invoke's contract).
HRESULT AfxInvokeDispatchMap(CCmdTarget* target, const DispatchMap* map, DISPID dispid, WORD flags,
                             DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

// C++ value types and their VARTYPEs: Get reads a value already converted, Set stores one.
template <class T>
struct DispValue;

template <>
struct DispValue<bool> {
    static constexpr VARTYPE vt = VT_BOOL;
    static bool Get(const VARIANT* v) { return V_BOOL(v) != VARIANT_FALSE; }
    static void Set(bool value, VARIANT* v) {
        V_VT(v) = VT_BOOL;
        V_BOOL(v) = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
};
template <>
struct DispValue<BOOL> {
    static constexpr VARTYPE vt = VT_BOOL;
    static BOOL Get(const VARIANT* v) { return V_BOOL(v) != VARIANT_FALSE; }
    static void Set(BOOL value, VARIANT* v) { DispValue<bool>::Set(value != FALSE, v); }
};
template <>
struct DispValue<short> {
    static constexpr VARTYPE vt = VT_I2;
    static short Get(const VARIANT* v) { return V_I2(v); }
    static void Set(short value, VARIANT* v) {
        V_VT(v) = VT_I2;
        V_I2(v) = value;
    }
};
template <>
struct DispValue<long> {
    static constexpr VARTYPE vt = VT_I4;
    static long Get(const VARIANT* v) { return V_I4(v); }
    static void Set(long value, VARIANT* v) {
        V_VT(v) = VT_I4;
        V_I4(v) = value;
    }
};
template <>
struct DispValue<unsigned long> {
    static constexpr VARTYPE vt = VT_UI4;
    static unsigned long Get(const VARIANT* v) { return V_UI4(v); }
    static void Set(unsigned long value, VARIANT* v) {
        V_VT(v) = VT_UI4;
        V_UI4(v) = value;
    }
};
template <>
struct DispValue<CString> {
    static constexpr VARTYPE vt = VT_BSTR;
    static CString Get(const VARIANT* v) { return CString(static_cast<const wchar_t*>(V_BSTR(v))); }
    static void Set(const CString& value, VARIANT* v) {
        BSTR text = value.AllocSysString();
        if (!text) AfxThrowMemoryException();
        V_VT(v) = VT_BSTR;
        V_BSTR(v) = text;
    }
};
template <>
struct DispValue<IDispatch*> {
    static constexpr VARTYPE vt = VT_DISPATCH;
    static IDispatch* Get(const VARIANT* v) { return V_DISPATCH(v); }  // borrowed
    static void Set(IDispatch* value, VARIANT* v) {                    // the VARIANT takes over the reference
        V_VT(v) = VT_DISPATCH;
        V_DISPATCH(v) = value;
    }
};

template <class T>
using DispType = std::remove_cv_t<std::remove_reference_t<T>>;

template <class M>
struct DispMemberOf;
template <class C, class T>
struct DispMemberOf<T C::*> {
    using Type = T;
};

// Thunks bound to the members of Cls.
template <class Cls>
struct DispBind {
    template <auto Member>
    static void GetMember(CCmdTarget* t, VARIANT* r) {
        using T = typename DispMemberOf<decltype(Member)>::Type;
        DispValue<T>::Set(static_cast<Cls*>(t)->*Member, r);
    }
    template <auto Member>
    static void PutMember(CCmdTarget* t, const VARIANT* v) {
        using T = typename DispMemberOf<decltype(Member)>::Type;
        static_cast<Cls*>(t)->*Member = DispValue<T>::Get(v);
    }
    template <auto Member, auto Notify>
    static void PutMemberNotify(CCmdTarget* t, const VARIANT* v) {
        PutMember<Member>(t, v);
        (static_cast<Cls*>(t)->*Notify)();
    }
    template <auto Getter>
    static void GetAccessor(CCmdTarget* t, VARIANT* r) {
        using T = DispType<decltype((static_cast<Cls*>(t)->*Getter)())>;
        DispValue<T>::Set((static_cast<Cls*>(t)->*Getter)(), r);
    }
    template <class T, auto Setter>
    static void PutAccessor(CCmdTarget* t, const VARIANT* v) {
        (static_cast<Cls*>(t)->*Setter)(DispValue<T>::Get(v));
    }
};

template <class M>
struct DispMethodOf;
template <class C, class R, class... Args>
struct DispMethodOf<R (C::*)(Args...)> {
    using Result = R;
    static constexpr UINT count = sizeof...(Args);
    static constexpr VARTYPE params[sizeof...(Args) + 1] = {DispValue<DispType<Args>>::vt..., VT_EMPTY};
    static constexpr VARTYPE result = [] {
        if constexpr (std::is_void_v<R>)
            return VARTYPE(VT_EMPTY);
        else
            return DispValue<DispType<R>>::vt;
    }();

    template <auto Method, std::size_t... I>
    static void Call(C* object, const VARIANT* args, VARIANT* r, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>)
            (object->*Method)(DispValue<DispType<Args>>::Get(&args[I])...);
        else
            DispValue<DispType<R>>::Set((object->*Method)(DispValue<DispType<Args>>::Get(&args[I])...), r);
    }
    template <auto Method>
    static void Thunk(CCmdTarget* t, const VARIANT* args, VARIANT* r) {
        Call<Method>(static_cast<C*>(t), args, r, std::index_sequence_for<Args...>{});
    }
};

#define DECLARE_DISPATCH_MAP()                                                                               \
public:                                                                                                      \
    static const DispatchMap* GetThisDispatchMap();                                                          \
    const DispatchMap* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(cls, base)                                                                        \
    const DispatchMap* cls::GetDispatchMap() const { return GetThisDispatchMap(); }                          \
    const DispatchMap* cls::GetThisDispatchMap() {                                                           \
        using ThisClass = cls;                                                                               \
        using TheBaseClass = base;                                                                           \
        static_assert(sizeof(ThisClass*) != 0, "");                                                          \
        static const DispatchMapEntry entries[] = {

// A member variable read and written as it is.
#define DISP_PROPERTY(cls, name, dispid, member)                                                             \
    {name,                                                                                                   \
     dispid,                                                                                                 \
     DispValue<DispMemberOf<decltype(&cls::member)>::Type>::vt,                                              \
     DispatchKind::property,                                                                                 \
     nullptr,                                                                                                \
     0,                                                                                                      \
     &DispBind<cls>::GetMember<&cls::member>,                                                                \
     &DispBind<cls>::PutMember<&cls::member>,                                                                \
     nullptr},

// A member variable whose put calls notify() after storing.
#define DISP_PROPERTY_NOTIFY(cls, name, dispid, member, notify)                                              \
    {name,                                                                                                   \
     dispid,                                                                                                 \
     DispValue<DispMemberOf<decltype(&cls::member)>::Type>::vt,                                              \
     DispatchKind::property,                                                                                 \
     nullptr,                                                                                                \
     0,                                                                                                      \
     &DispBind<cls>::GetMember<&cls::member>,                                                                \
     &DispBind<cls>::PutMemberNotify<&cls::member, &cls::notify>,                                            \
     nullptr},

// A property of member functions: T get() const and void set(T).
#define DISP_PROPERTY_EX(cls, name, dispid, getter, setter)                                                  \
    {name,                                                                                                   \
     dispid,                                                                                                 \
     DispValue<DispType<decltype((std::declval<cls&>().getter)())>>::vt,                                     \
     DispatchKind::property,                                                                                 \
     nullptr,                                                                                                \
     0,                                                                                                      \
     &DispBind<cls>::GetAccessor<&cls::getter>,                                                              \
     &DispBind<cls>::PutAccessor<DispType<decltype((std::declval<cls&>().getter)())>, &cls::setter>,         \
     nullptr},

// A read-only property of a getter.
#define DISP_PROPERTY_GET(cls, name, dispid, getter)                                                         \
    {name,                                                                                                   \
     dispid,                                                                                                 \
     DispValue<DispType<decltype((std::declval<cls&>().getter)())>>::vt,                                     \
     DispatchKind::property,                                                                                 \
     nullptr,                                                                                                \
     0,                                                                                                      \
     &DispBind<cls>::GetAccessor<&cls::getter>,                                                              \
     nullptr,                                                                                                \
     nullptr},

// A method; its parameter and result types come from its signature.
#define DISP_FUNCTION(cls, name, dispid, function)                                                           \
    {name,                                                                                                   \
     dispid,                                                                                                 \
     DispMethodOf<decltype(&cls::function)>::result,                                                         \
     DispatchKind::method,                                                                                   \
     DispMethodOf<decltype(&cls::function)>::params,                                                         \
     DispMethodOf<decltype(&cls::function)>::count,                                                          \
     nullptr,                                                                                                \
     nullptr,                                                                                                \
     &DispMethodOf<decltype(&cls::function)>::Thunk<&cls::function>},

#define END_DISPATCH_MAP()                                                                                   \
    { nullptr, 0, VT_EMPTY, DispatchKind::property, nullptr, 0, nullptr, nullptr, nullptr }                  \
    }                                                                                                        \
    ;                                                                                                        \
    static const DispatchMap map = {&TheBaseClass::GetThisDispatchMap, entries};                             \
    return &map;                                                                                             \
    }
