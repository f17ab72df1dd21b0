// Small COM peers for the property bag's tests: an error log and an object that count what
// the bag does to them.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>
#include <vector>

// Records every AddError call with the name and the whole EXCEPINFO it received.
class RecordingErrorLog : public IErrorLog {
public:
    struct Call {
        std::wstring name;
        EXCEPINFO info;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IErrorLog)) {
            *out = static_cast<IErrorLog*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_nRefs; }
    HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR name, EXCEPINFO* info) override {
        m_calls.push_back({name ? name : L"(null)", info ? *info : EXCEPINFO{}});
        return S_OK;
    }

    const std::vector<Call>& calls() const { return m_calls; }
    ULONG refs() const { return m_nRefs; }

private:
    ULONG m_nRefs = 0;  // lives on the test's stack: the count only shows balance
    std::vector<Call> m_calls;
};

// An object whose references the test can count, to see values copied and cleared.
class CountedObject : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_nRefs; }

    ULONG refs() const { return m_nRefs; }

private:
    ULONG m_nRefs = 0;
};
