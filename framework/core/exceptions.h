// The framework's exceptions. They are thrown by value and caught by reference
// (catch (const COleException& e)); nothing has to be deleted by the catcher.
#pragma once
#include <objbase.h>
#include <type_traits>
#include <utility>
#include "framework/core/object.h"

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
// Passes a caught failure on as the framework exception for its status code: a memory exception
// for E_OUTOFMEMORY, an OLE exception with the code otherwise.
[[noreturn]] void AfxThrowStatusException(SCODE sc);

// The status code for the exception being handled: a framework exception's own, E_OUTOFMEMORY
// when memory ran out, E_UNEXPECTED for anything else. Only inside a catch block.
HRESULT AfxCurrentExceptionResult() noexcept;

// Runs a body at a boundary where no exception may pass (a COM method, a window procedure, a
// browser entry point): when an exception ends the body, the boundary answers what answer makes
// of the exception's status code (AfxCurrentExceptionResult). A body that answers nothing is
// abandoned, and answer then runs only for what it does.
template <class Body, class Answer>
auto AfxGuardedAs(Body&& body, Answer&& answer) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return answer(AfxCurrentExceptionResult());
    }
}

// The COM form: a body that answers an HRESULT answers the exception's status code instead, a
// notification (void) is abandoned.
template <class Body>
auto AfxGuarded(Body&& body) noexcept -> decltype(body()) {
    return AfxGuardedAs(std::forward<Body>(body), [](HRESULT status) {
        if constexpr (!std::is_void_v<decltype(body())>) return status;
    });
}
