// Owned Win32 handles: one type per kind of resource, declared in one line, closed exactly once
// when the owner goes away or is reset. Move-only; get() lends, release() hands over, put() is
// the out-parameter slot. A borrowed handle is simply the raw handle. Header-only, so tools that
// do not link the framework library may include it.
#pragma once

#include <windows.h>
#include <objbase.h>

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

// CreateFile, FindFirstFile and the like answer INVALID_HANDLE_VALUE on failure; owners hold null.
inline HANDLE NullIfInvalid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseRegistryKey(HKEY h) { ::RegCloseKey(h); }
inline void UnloadModule(HMODULE h) { ::FreeLibrary(h); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
inline void DestroyOwnedWindow(HWND h) { ::DestroyWindow(h); }
template <typename GdiObject>
void DeleteGdiObject(GdiObject h) {
    ::DeleteObject(h);
}
inline void DeleteMemoryDC(HDC h) { ::DeleteDC(h); }
inline void UnmapView(void* view) { ::UnmapViewOfFile(view); }
template <typename T>
void FreeTaskMemory(T* block) {
    ::CoTaskMemFree(block);
}

using KernelHandle = OwnedHandle<HANDLE, CloseKernelHandle>;
using RegistryKey = OwnedHandle<HKEY, CloseRegistryKey>;
using LoadedModule = OwnedHandle<HMODULE, UnloadModule>;
using FindHandle = OwnedHandle<HANDLE, CloseFind>;
using OwnedWindow = OwnedHandle<HWND, DestroyOwnedWindow>;
using OwnedRegion = OwnedHandle<HRGN, DeleteGdiObject<HRGN>>;
using OwnedBrush = OwnedHandle<HBRUSH, DeleteGdiObject<HBRUSH>>;
using OwnedFont = OwnedHandle<HFONT, DeleteGdiObject<HFONT>>;
using OwnedPen = OwnedHandle<HPEN, DeleteGdiObject<HPEN>>;
using OwnedBitmap = OwnedHandle<HBITMAP, DeleteGdiObject<HBITMAP>>;
using MemoryDC = OwnedHandle<HDC, DeleteMemoryDC>;  // from CreateCompatibleDC
using MappedView = OwnedHandle<void*, UnmapView>;   // from MapViewOfFile
template <typename T>
using TaskMemory = OwnedHandle<T*, FreeTaskMemory<T>>;  // from the COM task allocator

// The device context GetDC lends for a window (the screen's for a null window), given back to
// that same window. The one owner of such a context: a default one holds none until a context
// is moved into it.
class WindowDC {
public:
    WindowDC() = default;
    explicit WindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    WindowDC(WindowDC&& other) noexcept
        : m_window(other.m_window), m_dc(std::exchange(other.m_dc, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            m_window = other.m_window;
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() { reset(); }

    HDC get() const { return m_dc; }
    HWND window() const { return m_window; }
    explicit operator bool() const { return m_dc != nullptr; }
    void reset() {
        if (m_dc) ::ReleaseDC(m_window, std::exchange(m_dc, nullptr));
    }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};
