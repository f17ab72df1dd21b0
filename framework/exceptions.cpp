#include "framework/exceptions.h"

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
