// Small COM peers for the property bag's tests: an error log and an object that count what
// the bag does to them. They live on the test's stack: the count only shows balance.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>
#include <vector>

#include "framework/core/com_object.h"

// Records every AddError call with the name and the whole EXCEPINFO it received.
class RecordingErrorLog : public ComObject<RecordingErrorLog, IErrorLog> {
public:
    struct Call {
        std::wstring name;
        EXCEPINFO info;
    };

    HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR name, EXCEPINFO* info) override {
        m_calls.push_back({name ? name : L"(null)", info ? *info : EXCEPINFO{}});
        return S_OK;
    }
    void OnFinalRelease() {}

    const std::vector<Call>& calls() const { return m_calls; }

private:
    std::vector<Call> m_calls;
};

// An object whose references the test can count, to see values copied and cleared.
class CountedObject : public ComObject<CountedObject, IUnknown> {
public:
    void OnFinalRelease() {}
};
