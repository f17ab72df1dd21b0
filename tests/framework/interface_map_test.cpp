// Interface maps: nested interfaces share the owner's identity and reference count.
#include <gtest/gtest.h>

#include <ocidl.h>
#include "framework/core/com_object.h"
#include "framework/framework.h"

namespace {

// {6C1B2A10-5E0B-4C7A-9D43-1F0E2D3C4B5A}: an identifier the derived class learns at run time.
const IID IID_RuntimeOnly = {0x6c1b2a10, 0x5e0b, 0x4c7a, {0x9d, 0x43, 0x1f, 0x0e, 0x2d, 0x3c, 0x4b, 0x5a}};

class BaseObject : public CCmdTarget {
public:
    explicit BaseObject(bool* destroyed) : m_destroyed(destroyed) {}
    ~BaseObject() override { *m_destroyed = true; }

    class XWindow : public NestedInterface<BaseObject, IOleWindow> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetWindow(HWND* phwnd) override {
            *phwnd = HWND(0x1234);
            return S_OK;
        }
        STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    } m_xWindow{this};

    class XPersist : public NestedInterface<BaseObject, IPersist> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetClassID(CLSID* clsid) override {
            *clsid = IID_RuntimeOnly;
            return S_OK;
        }
    } m_xPersist{this};

    DECLARE_INTERFACE_MAP()

private:
    bool* m_destroyed;
};

BEGIN_INTERFACE_MAP(BaseObject, CCmdTarget)
INTERFACE_PART(IID_IOleWindow, m_xWindow)
INTERFACE_PART(IID_IPersist, m_xPersist)
END_INTERFACE_MAP()

class DerivedObject : public BaseObject {
public:
    using BaseObject::BaseObject;

    class XNotify : public NestedInterface<DerivedObject, IPropertyNotifySink> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP OnChanged(DISPID) override { return S_OK; }
        STDMETHODIMP OnRequestEdit(DISPID) override { return S_FALSE; }
    } m_xNotify{this};

    bool offerPersist = true;
    DECLARE_INTERFACE_MAP()

protected:
    IUnknown* GetInterfaceHook(const IID* iid) override {
        if (IsEqualIID(*iid, IID_RuntimeOnly)) return &m_xNotify;
        return nullptr;
    }
};

BEGIN_INTERFACE_MAP(DerivedObject, BaseObject)
INTERFACE_PART(IID_IPropertyNotifySink, m_xNotify)
END_INTERFACE_MAP()

struct QueryCase {
    const IID* through;
    const IID* requested;
    HRESULT expected;
};

const QueryCase kQueries[] = {
    {&IID_IUnknown, &IID_IOleWindow, S_OK},
    {&IID_IOleWindow, &IID_IPersist, S_OK},
    {&IID_IPersist, &IID_IPropertyNotifySink, S_OK},
    {&IID_IPropertyNotifySink, &IID_IOleWindow, S_OK},
    {&IID_IOleWindow, &IID_RuntimeOnly, S_OK},
    {&IID_IPersist, &IID_IUnknown, S_OK},
    {&IID_IOleWindow, &IID_IDispatch, E_NOINTERFACE},
    {&IID_IPropertyNotifySink, &IID_IOleInPlaceSite, E_NOINTERFACE},
};

TEST(FrameworkInterfaceMap, EveryNestedInterfaceAnswersForTheWholeObject) {
    bool destroyed = false;
    auto* object = new DerivedObject(&destroyed);
    object->InternalAddRef();  // the test's reference
    IUnknown* identity = object->GetControllingUnknown();
    for (const QueryCase& c : kQueries) {
        IUnknown* start = object->GetInterface(c.through);
        ASSERT_NE(start, nullptr);
        void* out = reinterpret_cast<void*>(0xdeadbeef);
        HRESULT hr = start->QueryInterface(*c.requested, &out);
        EXPECT_EQ(hr, c.expected) << std::hex << "hr 0x" << hr;
        if (c.expected == S_OK) {
            EXPECT_EQ(out, object->GetInterface(c.requested));
            IUnknown* unknown = nullptr;
            static_cast<IUnknown*>(out)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
            EXPECT_EQ(unknown, identity) << "one identity";
            unknown->Release();
            static_cast<IUnknown*>(out)->Release();
        } else {
            EXPECT_EQ(out, nullptr) << "a refused query writes null";
        }
    }
    EXPECT_EQ(object->GetRefCount(), 1u);
    object->InternalRelease();
    EXPECT_TRUE(destroyed);
}

TEST(FrameworkInterfaceMap, NestedInterfacesShareOneCountThatEndsTheObject) {
    bool destroyed = false;
    auto* object = new DerivedObject(&destroyed);
    object->InternalAddRef();  // the test's reference
    IOleWindow* window = nullptr;
    IPersist* persist = nullptr;
    ASSERT_EQ(object->ExternalQueryInterface(&IID_IOleWindow, reinterpret_cast<void**>(&window)), S_OK);
    ASSERT_EQ(window->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    EXPECT_EQ(object->GetRefCount(), 3u);
    EXPECT_EQ(persist->AddRef(), 4u);
    EXPECT_EQ(window->Release(), 3u);
    object->InternalRelease();  // the test's reference
    EXPECT_FALSE(destroyed) << "COM references keep it alive";
    EXPECT_EQ(persist->Release(), 1u);
    EXPECT_EQ(persist->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(FrameworkInterfaceMap, BaseClassDoesNotAnswerTheDerivedInterfaces) {
    bool destroyed = false;
    auto* object = new BaseObject(&destroyed);
    object->InternalAddRef();  // the test's reference
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(object->InternalQueryInterface(&IID_IPropertyNotifySink, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->InternalQueryInterface(&IID_RuntimeOnly, &out), E_NOINTERFACE);
    EXPECT_EQ(object->InternalQueryInterface(&IID_IOleWindow, nullptr), E_POINTER);
    object->InternalRelease();
    EXPECT_TRUE(destroyed);
}

// Made as a ComObject is made (construct, hold, query, release): the count starts at zero, so the
// asker holds the only reference, and an object asked for what it lacks is gone at once.
TEST(FrameworkInterfaceMap, ACommandTargetCountsFromZeroAsAComObjectDoes) {
    bool destroyed = false;
    IOleWindow* window = reinterpret_cast<IOleWindow*>(0xdeadbeef);
    ASSERT_EQ(CreateComObject<DerivedObject>(IID_IOleWindow, reinterpret_cast<void**>(&window), &destroyed),
              S_OK);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(window->Release(), 0u) << "the asker held the only reference";
    EXPECT_TRUE(destroyed);

    bool refusedDestroyed = false;
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(CreateComObject<DerivedObject>(IID_IOleInPlaceSite, &out, &refusedDestroyed), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(refusedDestroyed) << "a failed query ends the new object";
}

// An object whose end hands its identity to code that takes a reference and gives it back, as a
// site told of the end may do: the object ends once.
class TouchedWhileEnding : public BaseObject {
public:
    TouchedWhileEnding(bool* destroyed, int* ends) : BaseObject(destroyed), m_ends(ends) {}
    ~TouchedWhileEnding() override {
        ++*m_ends;
        IUnknown* identity = GetControllingUnknown();
        identity->AddRef();
        identity->Release();
    }

private:
    int* m_ends;
};

TEST(FrameworkInterfaceMap, AReferenceTakenAndGivenBackWhileTheObjectEndsDoesNotEndItAgain) {
    bool destroyed = false;
    int ends = 0;
    IUnknown* identity = nullptr;
    ASSERT_EQ(CreateComObject<TouchedWhileEnding>(IID_IUnknown, reinterpret_cast<void**>(&identity),
                                                  &destroyed, &ends),
              S_OK);
    EXPECT_EQ(identity->Release(), 0u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ends, 1);
}

}  // namespace
