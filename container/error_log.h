// The error log handed to a control while it loads its properties: every report is accepted
// and ignored, since the plug-in never shows or records anything.
#pragma once
#include <ocidl.h>
#include "framework/core/com_object.h"

class CSilentErrorLog final : public ComObject<CSilentErrorLog, IErrorLog> {
public:
    STDMETHODIMP AddError(LPCOLESTR propertyName, EXCEPINFO* exceptionInfo) override;
};

// A new error log queried for iid; the caller holds the one reference.
HRESULT CreateSilentErrorLog(REFIID iid, void** out);
