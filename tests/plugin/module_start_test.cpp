// What loading and unloading "NPOVAX.dll" does to the loading thread: the "ActiveXViev" window
// class exists while the library is loaded, and the thread's COM is entered at load and left
// again at unload only when the library's own entry counted.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "hresult_text.h"
#include "tests/fixtures/fake_browser.h"
#include "window_pixels.h"

using fake_browser::PluginLibrary;

namespace {

const char kLibrary[] = "NPOVAX.dll";
const char kViewClass[] = "ActiveXViev";

using support::Hr;

TEST(ViewWindowClass, IsRegisteredForTheModuleWithAWhiteBackgroundAndTheArrowCursor) {
    PluginLibrary library(kLibrary);
    ASSERT_TRUE(library.loaded());
    const HINSTANCE module = library.module();

    WNDCLASSEXA registered;
    std::memset(&registered, 0xA5, sizeof registered);
    registered.cbSize = sizeof registered;
    ASSERT_TRUE(GetClassInfoExA(module, kViewClass, &registered));
    EXPECT_EQ(registered.style, 0u);
    const auto defaultProcedure = reinterpret_cast<WNDPROC>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "DefWindowProcA")));
    EXPECT_EQ(registered.lpfnWndProc, defaultProcedure);
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    EXPECT_EQ(registered.hInstance, module);
    EXPECT_EQ(registered.hIcon, nullptr);
    EXPECT_EQ(registered.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(registered.lpszMenuName, nullptr);
    LOGBRUSH brush = {};
    ASSERT_EQ(GetObjectA(registered.hbrBackground, sizeof brush, &brush), int(sizeof brush));
    EXPECT_EQ(brush.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(255, 255, 255));

    // A window of the class, as the container makes one, erases to white under the arrow.
    const HWND parent = CreateWindowExA(0, "STATIC", "page", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    const HWND view = CreateWindowExA(0, kViewClass, kViewClass, WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, parent,
                                      nullptr, module, nullptr);
    ASSERT_NE(view, nullptr) << GetLastError();
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(view, GCLP_HCURSOR)),
              LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrA(view, GCLP_HBRBACKGROUND)), registered.hbrBackground);
    const fixtures::WindowPixels pixels = fixtures::WindowPixels::Capture(view);
    EXPECT_EQ(pixels.Count(RGB(255, 255, 255), RECT{0, 0, 100, 80}), 100 * 80);
    DestroyWindow(view);
    DestroyWindow(parent);
}

TEST(ViewWindowClass, EndsWithTheLibrary) {
    HMODULE module;
    {
        PluginLibrary library(kLibrary);
        ASSERT_TRUE(library.loaded());
        module = library.module();
        WNDCLASSA registered;
        ASSERT_TRUE(GetClassInfoA(module, kViewClass, &registered));
    }
    WNDCLASSA registered;
    EXPECT_FALSE(GetClassInfoA(module, kViewClass, &registered));
}

// The thread's COM before the library is loaded; the library is loaded and freed on that thread.
enum class ThreadCom { None, SingleThreaded, MultiThreaded };

struct ApartmentCase {
    const char* behaviour;
    ThreadCom before;
    HRESULT multiThreadedWhileLoaded;  // CoInitializeEx(MTA) asked while the library is loaded
    HRESULT sameModelAfterUnload;      // the thread's model asked for again after the unload
};

void PrintTo(const ApartmentCase& c, std::ostream* out) { *out << c.behaviour; }

class LoadingThreadCom : public testing::TestWithParam<ApartmentCase> {};

TEST_P(LoadingThreadCom, IsEnteredAtLoadAndLeftAtUnloadOnlyWhenTheLoadCounted) {
    const ApartmentCase& c = GetParam();
    HRESULT before = S_FALSE, whileLoaded = S_FALSE, afterUnload = S_FALSE, finally = S_FALSE;
    bool loaded = false;
    std::thread browserThread([&] {
        const DWORD model =
            c.before == ThreadCom::MultiThreaded ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED;
        if (c.before != ThreadCom::None) before = CoInitializeEx(nullptr, model);
        {
            PluginLibrary library(kLibrary);
            loaded = library.loaded();
            whileLoaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(whileLoaded)) CoUninitialize();
        }
        // What the thread holds now: one count of its own when it had COM before, none else.
        afterUnload = CoInitializeEx(nullptr, model);
        if (SUCCEEDED(afterUnload)) CoUninitialize();
        if (c.before != ThreadCom::None && SUCCEEDED(before)) CoUninitialize();
        // Back to no COM at all: neither a count left over nor one taken too many.
        finally = CoInitialize(nullptr);
        if (SUCCEEDED(finally)) CoUninitialize();
    });
    browserThread.join();
    ASSERT_TRUE(loaded) << c.behaviour;
    if (c.before != ThreadCom::None) {
        EXPECT_EQ(before, S_OK) << c.behaviour << ": " << Hr(before);
    }
    EXPECT_EQ(whileLoaded, c.multiThreadedWhileLoaded) << c.behaviour << ": " << Hr(whileLoaded);
    EXPECT_EQ(afterUnload, c.sameModelAfterUnload) << c.behaviour << ": " << Hr(afterUnload);
    EXPECT_EQ(finally, S_OK) << c.behaviour << ": " << Hr(finally);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingThreadCom,
    testing::Values(
        ApartmentCase{"a thread without COM gets a single-threaded apartment for the library's life",
                      ThreadCom::None, RPC_E_CHANGED_MODE, S_OK},
        ApartmentCase{"a thread already in a single-threaded apartment keeps its own count",
                      ThreadCom::SingleThreaded, RPC_E_CHANGED_MODE, S_FALSE},
        ApartmentCase{"a thread in the multithreaded apartment is left as it was", ThreadCom::MultiThreaded,
                      S_FALSE, S_FALSE}));

}  // namespace
