// The framework's owned interface pointer: one reference per holder, released on every way out.
#pragma once
#include <unknwn.h>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }  // shares: takes a reference of its own
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~ComPtr() { reset(); }
    ComPtr& operator=(ComPtr other) noexcept {
        swap(other);
        return *this;
    }

    // Takes over a reference the caller already owns.
    static ComPtr Adopt(T* p) {
        ComPtr c;
        c.m_p = p;
        return c;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Releases what is held and hands out the slot for an out-parameter.
    T** put() {
        reset();
        return &m_p;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    T* detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    // Answers the count the object reports after its release (0 when nothing was held).
    ULONG reset() {
        T* p = detach();
        return p ? p->Release() : 0;
    }
    void swap(ComPtr& other) noexcept {
        T* p = m_p;
        m_p = other.m_p;
        other.m_p = p;
    }

    // Queries the held object for another interface; empty when it lacks it.
    template <class U>
    ComPtr<U> query(REFIID iid) const;

private:
    T* m_p = nullptr;
};

// Queries any object for an interface; empty when the object is null or lacks it.
template <class U>
ComPtr<U> QueryAs(IUnknown* unknown, REFIID iid) {
    ComPtr<U> out;
    if (unknown) unknown->QueryInterface(iid, out.put_void());
    return out;
}

template <class T>
template <class U>
ComPtr<U> ComPtr<T>::query(REFIID iid) const {
    return QueryAs<U>(m_p, iid);
}
