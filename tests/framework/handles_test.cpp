// Owned handles: each kind closes its handle once, when the owner goes or is reset, and not
// after release hands it over; task memory goes back to the COM allocator; the window DC goes
// back to its window.
#include "framework/core/handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One kind of handle: how to make one and how to see that it is still open.
struct Event {
    using Owner = KernelHandle;
    static HANDLE Create() { return CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    static bool Alive(HANDLE h) {
        DWORD flags = 0;
        return GetHandleInformation(h, &flags);
    }
};
struct Key {
    using Owner = RegistryKey;
    static HKEY Create() {
        HKEY key = nullptr;
        RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
        return key;
    }
    static bool Alive(HKEY h) {
        DWORD subkeys = 0;
        return RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
};
struct Window {
    using Owner = OwnedWindow;
    static HWND Create() {
        return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    static bool Alive(HWND h) { return IsWindow(h); }
};
template <class Handle, class Gdi, Handle (*Make)()>
struct GdiKind {
    using Owner = Gdi;
    static Handle Create() { return Make(); }
    static bool Alive(Handle h) { return GetObjectType(h) != 0; }
};
HRGN MakeRegion() { return CreateRectRgn(0, 0, 4, 4); }
HBRUSH MakeBrush() { return CreateSolidBrush(RGB(1, 2, 3)); }
HFONT MakeFont() {
    return CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}
HPEN MakePen() { return CreatePen(PS_SOLID, 1, RGB(1, 2, 3)); }
HBITMAP MakeBitmap() { return CreateBitmap(2, 2, 1, 1, nullptr); }
HDC MakeMemoryDC() { return CreateCompatibleDC(nullptr); }
using Region = GdiKind<HRGN, OwnedRegion, MakeRegion>;
using Brush = GdiKind<HBRUSH, OwnedBrush, MakeBrush>;
using Font = GdiKind<HFONT, OwnedFont, MakeFont>;
using Pen = GdiKind<HPEN, OwnedPen, MakePen>;
using Bitmap = GdiKind<HBITMAP, OwnedBitmap, MakeBitmap>;
using MemoryContext = GdiKind<HDC, MemoryDC, MakeMemoryDC>;

template <class Kind>
class OwnedHandles : public testing::Test {};

using Kinds = testing::Types<Event, Key, Window, Region, Brush, Font, Pen, Bitmap, MemoryContext>;

struct KindNames {
    template <class Kind>
    static std::string GetName(int) {
        if (std::is_same_v<Kind, Event>) return "KernelHandle";
        if (std::is_same_v<Kind, Key>) return "RegistryKey";
        if (std::is_same_v<Kind, Window>) return "OwnedWindow";
        if (std::is_same_v<Kind, Region>) return "OwnedRegion";
        if (std::is_same_v<Kind, Brush>) return "OwnedBrush";
        if (std::is_same_v<Kind, Font>) return "OwnedFont";
        if (std::is_same_v<Kind, Pen>) return "OwnedPen";
        if (std::is_same_v<Kind, Bitmap>) return "OwnedBitmap";
        return "MemoryDC";
    }
};

TYPED_TEST_SUITE(OwnedHandles, Kinds, KindNames);

TYPED_TEST(OwnedHandles, ClosesTheHandleWhenTheOwnerGoes) {
    decltype(TypeParam::Create()) raw;
    {
        typename TypeParam::Owner owner(TypeParam::Create());
        ASSERT_TRUE(owner);
        raw = owner.get();
        EXPECT_TRUE(TypeParam::Alive(raw));
    }
    EXPECT_FALSE(TypeParam::Alive(raw));
}

TYPED_TEST(OwnedHandles, ResetAndPutCloseTheHeldHandleAndKeepTheNewOne) {
    typename TypeParam::Owner owner(TypeParam::Create());
    const auto first = owner.get();
    owner.reset(TypeParam::Create());  // made while the first is still open, so a new value
    const auto second = owner.get();
    EXPECT_FALSE(TypeParam::Alive(first));
    EXPECT_TRUE(TypeParam::Alive(second));

    const auto third = TypeParam::Create();
    *owner.put() = third;
    EXPECT_FALSE(TypeParam::Alive(second));
    EXPECT_TRUE(TypeParam::Alive(third));

    owner.reset();
    EXPECT_FALSE(owner);
    EXPECT_FALSE(TypeParam::Alive(third));
}

TYPED_TEST(OwnedHandles, ReleaseAndMoveHandTheHandleOver) {
    typename TypeParam::Owner owner(TypeParam::Create());
    typename TypeParam::Owner moved(std::move(owner));
    EXPECT_FALSE(owner);
    const auto raw = moved.release();
    EXPECT_FALSE(moved);
    moved.reset();
    owner.reset();
    EXPECT_TRUE(TypeParam::Alive(raw));
    typename TypeParam::Owner adopted(raw);
    adopted.reset();
    EXPECT_FALSE(TypeParam::Alive(raw));
}

TEST(OwnedHandles, FailedOpensAreHeldAsNull) {
    WIN32_FIND_DATAA found;
    FindHandle search(NullIfInvalid(FindFirstFileA("C:\\no such folder\\*", &found)));
    EXPECT_FALSE(search);
    KernelHandle file(NullIfInvalid(
        CreateFileA("C:\\no such folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    EXPECT_FALSE(file);
    KernelHandle event(Event::Create());
    EXPECT_EQ(NullIfInvalid(event.get()), event.get());
}

TEST(OwnedHandles, ALoadedModuleIsUnloadedWhenTheOwnerGoes) {
    ASSERT_EQ(GetModuleHandleA("framework_testapp.dll"), nullptr);
    {
        LoadedModule library(LoadLibraryA("framework_testapp.dll"));
        ASSERT_TRUE(library);
        EXPECT_EQ(GetModuleHandleA("framework_testapp.dll"), library.get());
    }
    EXPECT_EQ(GetModuleHandleA("framework_testapp.dll"), nullptr);
}

// Sees every block that the COM task allocator frees while it is registered.
class TaskFreeWatch final : public IMallocSpy {
public:
    TaskFreeWatch() : registered_(SUCCEEDED(CoRegisterMallocSpy(this))) {}
    ~TaskFreeWatch() {
        if (registered_) CoRevokeMallocSpy();
    }
    bool registered() const { return registered_; }
    long FreesOf(const void* block) const { return long(std::count(freed_.begin(), freed_.end(), block)); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // lives on the test's stack
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T size) override { return size; }
    STDMETHODIMP_(void*) PostAlloc(void* block) override { return block; }
    STDMETHODIMP_(void*) PreFree(void* block, BOOL) override {
        freed_.push_back(block);
        return block;
    }
    STDMETHODIMP_(void) PostFree(BOOL) override {}
    STDMETHODIMP_(SIZE_T) PreRealloc(void* block, SIZE_T size, void** out, BOOL) override {
        *out = block;
        return size;
    }
    STDMETHODIMP_(void*) PostRealloc(void* block, BOOL) override { return block; }
    STDMETHODIMP_(void*) PreGetSize(void* block, BOOL) override { return block; }
    STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T size, BOOL) override { return size; }
    STDMETHODIMP_(void*) PreDidAlloc(void* block, BOOL) override { return block; }
    STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int answer) override { return answer; }
    STDMETHODIMP_(void) PreHeapMinimize() override {}
    STDMETHODIMP_(void) PostHeapMinimize() override {}

private:
    bool registered_;
    std::vector<const void*> freed_;
};

TEST(TaskMemoryOwner, FreesItsBlockOnceWhenItGoesOrIsRefilled) {
    TaskFreeWatch watch;
    ASSERT_TRUE(watch.registered());
    const void* block = nullptr;
    {
        TaskMemory<GUID> pages(static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID))));
        ASSERT_TRUE(pages);
        block = pages.get();
        EXPECT_EQ(watch.FreesOf(block), 0);
    }
    EXPECT_EQ(watch.FreesOf(block), 1);

    TaskMemory<OLECHAR> text;
    ASSERT_EQ(StringFromCLSID(IID_IUnknown, text.put()), S_OK);
    EXPECT_STREQ(text.get(), L"{00000000-0000-0000-C000-000000000046}");
    const void* first = text.get();
    ASSERT_EQ(StringFromCLSID(IID_IDispatch, text.put()), S_OK);
    EXPECT_EQ(watch.FreesOf(first), 1) << "put() freed the first text";
    const void* second = text.get();  // the allocator may hand the first block out again
    const long freedBefore = watch.FreesOf(second);
    text.reset();
    EXPECT_EQ(watch.FreesOf(second), freedBefore + 1);
}

TEST(WindowDeviceContext, IsReleasedToItsWindow) {
    OwnedWindow window(Window::Create());
    HDC raw;
    {
        WindowDC dc(window.get());
        ASSERT_TRUE(dc);
        raw = dc.get();
        EXPECT_EQ(dc.window(), window.get());
        EXPECT_EQ(WindowFromDC(raw), window.get());
        WindowDC moved(std::move(dc));
        EXPECT_FALSE(dc);
        EXPECT_EQ(moved.get(), raw);
    }
    EXPECT_EQ(WindowFromDC(raw), nullptr) << "the context went back to the window's cache";
    EXPECT_EQ(ReleaseDC(window.get(), raw), 0) << "released once only";
}

TEST(WindowDeviceContext, AnEmptyOneHoldsNoneUntilOneIsMovedIn) {
    OwnedWindow first(Window::Create()), second(Window::Create());
    WindowDC held;
    EXPECT_FALSE(held);
    EXPECT_EQ(held.get(), nullptr);
    held.reset();  // nothing to give back

    held = WindowDC(first.get());
    ASSERT_TRUE(held);
    const HDC firstContext = held.get();
    EXPECT_EQ(WindowFromDC(firstContext), first.get());
    held = WindowDC(second.get());
    ASSERT_TRUE(held);
    EXPECT_EQ(held.window(), second.get());
    EXPECT_EQ(ReleaseDC(first.get(), firstContext), 0) << "the first went back when the second came";
    const HDC secondContext = held.get();
    held.reset();
    EXPECT_FALSE(held);
    EXPECT_EQ(ReleaseDC(second.get(), secondContext), 0) << "reset gave the second back";
}

}  // namespace
