/*
 * Accepts each error report with S_OK and drops its details.
 */
#include "container/error_log.h"

HRESULT CreateSilentErrorLog(REFIID iid, void** out) { return CreateComObject<CSilentErrorLog>(iid, out); }

HRESULT CSilentErrorLog::AddError(LPCOLESTR, EXCEPINFO*) { return S_OK; }
