// Owned Win32 handles: one type per kind of resource, closed when the owner goes away.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

template <typename Handle, typename Closer>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Closer>;

struct LibraryCloser {
    void operator()(HMODULE h) const { FreeLibrary(h); }
};
struct WindowCloser {
    void operator()(HWND h) const { DestroyWindow(h); }
};
struct KernelCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};

using OwnedLibrary = Owned<HMODULE, LibraryCloser>;
using OwnedWindow = Owned<HWND, WindowCloser>;
using OwnedKernelHandle = Owned<HANDLE, KernelCloser>;
using OwnedFind = Owned<HANDLE, FindCloser>;

// CreateFile and FindFirstFile answer INVALID_HANDLE_VALUE on failure; owners hold null instead.
inline HANDLE NullIfInvalid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }
