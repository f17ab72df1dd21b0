#include "controlkit/accessible_name.h"

#include <oleacc.h>

#include <utility>

#include "framework/core/com_object.h"
#include "framework/core/comptr.h"
#include "framework/core/exceptions.h"
#include "framework/core/handles.h"
#include "framework/core/module_state.h"

template <>
struct BaseInterface<IAccessible> {
    using type = IDispatch;
};

namespace accessible_name {
namespace {

using CreateStandardObject = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);

template <class Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

bool IsSelf(const VARIANT& child) { return V_VT(&child) == VT_I4 && V_I4(&child) == CHILDID_SELF; }

// The standard client object of a window with a name of its own. It holds oleacc, whose object
// it forwards to, and the module lock, since its code is the module's.
class CNamedAccessible final : public ComObject<CNamedAccessible, IAccessible, IOleWindow> {
public:
    CNamedAccessible(LoadedModule oleacc, ComPtr<IAccessible> standard, CString name)
        : m_oleacc(std::move(oleacc)), m_standard(std::move(standard)), m_name(std::move(name)) {}
    ~CNamedAccessible() override {
        m_standard.reset();
        m_oleacc.reset();
    }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return m_standard->GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argument) override {
        return m_standard->Invoke(id, iid, locale, flags, params, result, exception, argument);
    }

    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) return m_standard->get_accName(child, name);
        return AfxGuarded([&]() -> HRESULT {
            if (!name) return E_POINTER;
            *name = ::SysAllocString(m_name.ToWide().c_str());
            return *name ? S_OK : E_OUTOFMEMORY;
        });
    }

    STDMETHODIMP get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    STDMETHODIMP get_accChildCount(LONG* count) override { return m_standard->get_accChildCount(count); }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** found) override {
        return m_standard->get_accChild(child, found);
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        return m_standard->get_accValue(child, value);
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        return m_standard->get_accDescription(child, text);
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        return m_standard->get_accRole(child, role);
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        return m_standard->get_accState(child, state);
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override {
        return m_standard->get_accHelp(child, help);
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    STDMETHODIMP get_accFocus(VARIANT* focus) override { return m_standard->get_accFocus(focus); }
    STDMETHODIMP get_accSelection(VARIANT* selection) override {
        return m_standard->get_accSelection(selection);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        return m_standard->get_accDefaultAction(child, action);
    }
    STDMETHODIMP accSelect(LONG flags, VARIANT child) override { return m_standard->accSelect(flags, child); }
    STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return m_standard->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return m_standard->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override {
        return m_standard->accHitTest(x, y, child);
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override { return m_standard->accDoDefaultAction(child); }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override {
        return m_standard->put_accName(child, name);
    }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
        return m_standard->put_accValue(child, value);
    }

    STDMETHODIMP GetWindow(HWND* window) override {
        ComPtr<IOleWindow> standard = QueryAs<IOleWindow>(m_standard.get(), IID_IOleWindow);
        return standard ? standard->GetWindow(window) : E_NOTIMPL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    CModuleLock m_moduleLock;  // given back last, once oleacc and its object are let go
    LoadedModule m_oleacc;
    ComPtr<IAccessible> m_standard;
    CString m_name;
};

// Zero when the named object cannot be made: the caller's default processing answers then.
LRESULT AnswerNamed(HWND window, const CString& name, WPARAM flags) {
    LoadedModule oleacc(::LoadLibraryA("oleacc.dll"));
    if (!oleacc) return 0;
    auto createStandard = Export<CreateStandardObject>(oleacc.get(), "CreateStdAccessibleObject");
    auto resultFromObject = Export<ResultFromObject>(oleacc.get(), "LresultFromObject");
    if (!createStandard || !resultFromObject) return 0;
    ComPtr<IAccessible> standard;
    if (FAILED(createStandard(window, OBJID_CLIENT, __uuidof(IAccessible), standard.put_void())) || !standard)
        return 0;
    ComPtr<IAccessible> named;
    if (FAILED(CreateComObject<CNamedAccessible>(__uuidof(IAccessible), named.put_void(), std::move(oleacc),
                                                 std::move(standard), name)))
        return 0;
    const LRESULT answer = resultFromObject(__uuidof(IAccessible), flags, named.get());
    return answer > 0 ? answer : 0;
}

}  // namespace

LRESULT Answer(CWnd& window, const NameSource& name, WPARAM flags, LPARAM objectId) {
    if (name && LONG(objectId) == OBJID_CLIENT) {
        const LRESULT answer = AfxGuardedAs([&] { return AnswerNamed(window.m_hWnd, name(), flags); },
                                            [](HRESULT) { return LRESULT(0); });
        if (answer) return answer;
    }
    return window.Default();
}

}  // namespace accessible_name
