#include "framework/core/exceptions.h"

#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

SCODE COleException::Process(const CException& e) {
    if (e.IsKindOf(RUNTIME_CLASS(COleException))) return static_cast<const COleException&>(e).m_sc;
    if (e.IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

void AfxThrowOleException(SCODE sc) { throw COleException(sc); }

void AfxThrowMemoryException() { throw CMemoryException(); }

void AfxThrowStatusException(SCODE sc) {
    if (sc == E_OUTOFMEMORY) AfxThrowMemoryException();
    AfxThrowOleException(sc);
}

HRESULT AfxCurrentExceptionResult() noexcept {
    try {
        throw;
    } catch (const CException& e) {
        return COleException::Process(e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
