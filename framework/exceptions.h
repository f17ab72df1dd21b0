// The framework's exceptions. They are thrown by value and caught by reference
// (catch (const COleException& e)); nothing has to be deleted by the catcher.
#pragma once
#include <objbase.h>
#include "framework/object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
};

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc) : m_sc(sc) {}
    SCODE m_sc;

    // The status code that a COM boundary answers for a caught framework exception.
    static SCODE Process(const CException& e);
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowMemoryException();
