// A sink for the test object's events and property notifications that records every call it
// gets as one line ("Changed(-514)", "Event 1: size 5"), grants or denies edits as told, and may
// unadvise itself from inside an event. It lives on the test's stack; its count shows balance.
#pragma once

#include <ocidl.h>
#include <string>
#include <vector>
#include "framework/core/com_object.h"

class RecordingSink final : public ComObject<RecordingSink, IDispatch, IPropertyNotifySink> {
public:
    // answered: the event interface it says it implements (null: none).
    explicit RecordingSink(const IID* answered) : m_answered(answered) {}
    void OnFinalRelease() {}

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override;
    STDMETHODIMP OnChanged(DISPID dispid) override;
    STDMETHODIMP OnRequestEdit(DISPID dispid) override;

    std::vector<std::string> log;
    HRESULT editAnswer = S_OK;
    // When set, the first event unadvises this cookie from this point.
    IConnectionPoint* unadviseFrom = nullptr;
    DWORD unadviseCookie = 0;

private:
    const IID* m_answered;
};
