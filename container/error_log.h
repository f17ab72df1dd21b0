// The error log handed to a control while it loads its properties: every report is accepted
// and ignored, since the plug-in never shows or records anything.
#pragma once
#include <ocidl.h>

class CSilentErrorLog final : public IErrorLog {
public:
    CSilentErrorLog() = default;
    ~CSilentErrorLog() = default;
    CSilentErrorLog(const CSilentErrorLog&) = delete;
    CSilentErrorLog& operator=(const CSilentErrorLog&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP AddError(LPCOLESTR propertyName, EXCEPINFO* exceptionInfo) override;

private:
    LONG m_cRef = 0;  // a control may keep and release it from any thread
};

// A new error log queried for iid; the caller holds the one reference.
HRESULT CreateSilentErrorLog(REFIID iid, void** out);
