// Owned Win32 handles of the agent link: one type per resource kind, closed on scope exit.
#pragma once

#include <windows.h>

#include <utility>

template <typename T, auto Close, T Empty = T{}>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(T value) : m_value(value) {}
    OwnedHandle(OwnedHandle&& other) noexcept : m_value(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }

    T get() const { return m_value; }
    explicit operator bool() const { return m_value != Empty; }
    T release() { return std::exchange(m_value, Empty); }
    void reset(T value = Empty) {
        if (m_value != Empty) Close(m_value);
        m_value = value;
    }
    // Out-parameter form for APIs that return the handle through a pointer.
    T* put() {
        reset();
        return &m_value;
    }

private:
    T m_value = Empty;
};

inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseRegistryKey(HKEY h) { ::RegCloseKey(h); }
inline void UnloadModule(HMODULE h) { ::FreeLibrary(h); }

using KernelHandle = OwnedHandle<HANDLE, CloseKernelHandle>;
using RegistryKey = OwnedHandle<HKEY, CloseRegistryKey>;
using LoadedModule = OwnedHandle<HMODULE, UnloadModule>;
