// The counted COM object base: one count from zero, the listed interfaces and their bases
// answered with one identity, deletion at the last release.
#include "framework/core/com_object.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Out pointers start from this nonnull value, so a failed query passes its null check if it really
// wrote null, not if it left the pointer alone.
void* const kMarker = reinterpret_cast<void*>(0x5EA1ED);

// Answers an error log and an in-place object; tells the test when it is deleted.
class Probe final : public ComObject<Probe, IErrorLog, IOleInPlaceObject> {
public:
    // The flag must outlive the object, because the destructor writes through it. Null turns the
    // report off.
    explicit Probe(bool* deleted) : m_deleted(deleted) {}
    Probe() : Probe(nullptr) {}

    STDMETHODIMP AddError(LPCOLESTR, EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override { return E_NOTIMPL; }
    STDMETHODIMP UIDeactivate() override { return E_NOTIMPL; }
    STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return E_NOTIMPL; }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

private:
    // Being private, the destructor keeps tests from deleting a Probe or putting one on the stack,
    // so its life ends through Release.
    ~Probe() override {
        if (m_deleted) *m_deleted = true;
    }
    bool* m_deleted;
};

// Success alone would not prove a query right: Probe's two bases sit at different addresses, so
// each case also names the pointer it expects.
enum class Answer { ErrorLog, InPlaceObject, None };

struct QueryCase {
    const char* name;
    const IID* iid;
    Answer answer;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's bytes.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

class ComObjectQuery : public testing::TestWithParam<QueryCase> {};

// For an answered interface the count runs 0, 1 for log, 2 for out, briefly 3 for identity, then
// back to 1 and 0. For a refused one it stays at 1 until log is released.
TEST_P(ComObjectQuery, AnswersTheListedInterfacesAndTheirBases) {
    const QueryCase& c = GetParam();
    bool deleted = false;
    auto* probe = new Probe(&deleted);
    IErrorLog* log = nullptr;
    ASSERT_EQ(probe->QueryInterface(IID_IErrorLog, reinterpret_cast<void**>(&log)), S_OK);
    void* out = kMarker;
    const HRESULT hr = log->QueryInterface(*c.iid, &out);
    switch (c.answer) {
    case Answer::ErrorLog:
        EXPECT_EQ(hr, S_OK) << std::hex << hr;
        // The cast picks the IErrorLog part of the object. IUnknown expects it too, as the first
        // listed interface supplies the identity.
        EXPECT_EQ(out, static_cast<IErrorLog*>(probe));
        break;
    case Answer::InPlaceObject:
        EXPECT_EQ(hr, S_OK) << std::hex << hr;
        EXPECT_EQ(out, static_cast<IOleInPlaceObject*>(probe));
        break;
    case Answer::None:
        EXPECT_EQ(hr, E_NOINTERFACE) << std::hex << hr;
        EXPECT_EQ(out, nullptr);
        break;
    }
    EXPECT_EQ(probe->RefCount(), c.answer == Answer::None ? 1u : 2u);
    if (c.answer != Answer::None) {
        // Every interface answers the same identity.
        IUnknown* identity = nullptr;
        // A void pointer to either interface can be read as IUnknown, since every COM interface
        // begins with those three methods. Asked through IOleInPlaceObject, the object must still
        // give the IErrorLog address.
        ASSERT_EQ(
            static_cast<IUnknown*>(out)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)),
            S_OK);
        EXPECT_EQ(identity, static_cast<IErrorLog*>(probe));
        identity->Release();
        EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 1u);
    }
    EXPECT_EQ(log->Release(), 0u);
    EXPECT_TRUE(deleted);
}

// IOleWindow is answered as the base of IOleInPlaceObject. IOleInPlaceActiveObject derives from
// IOleWindow as well, but Probe does not list it, so sharing a base is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComObjectQuery,
    testing::Values(QueryCase{"IUnknown", &IID_IUnknown, Answer::ErrorLog},
                    QueryCase{"IErrorLog", &IID_IErrorLog, Answer::ErrorLog},
                    QueryCase{"IOleInPlaceObject", &IID_IOleInPlaceObject, Answer::InPlaceObject},
                    QueryCase{"IOleWindow", &IID_IOleWindow, Answer::InPlaceObject},
                    QueryCase{"IOleInPlaceActiveObject", &IID_IOleInPlaceActiveObject, Answer::None},
                    QueryCase{"IPropertyBag", &IID_IPropertyBag, Answer::None},
                    QueryCase{"IID_NULL", &IID_NULL, Answer::None}));

TEST(ComObject, QueryWithoutAnOutPointerAnswersEPointer) {
    bool deleted = false;
    auto* probe = new Probe(&deleted);
    const HRESULT hr = probe->QueryInterface(IID_IUnknown, nullptr);
    EXPECT_EQ(hr, E_POINTER) << std::hex << hr;
    EXPECT_EQ(probe->RefCount(), 0u);
    // The failed query left the count at zero, where there is no reference to release. Going up to
    // one and back down triggers the deletion.
    probe->AddRef();
    probe->Release();
    EXPECT_TRUE(deleted);
}

TEST(ComObject, CountsFromZeroAndDeletesItselfAtTheLastRelease) {
    bool deleted = false;
    auto* probe = new Probe(&deleted);
    EXPECT_EQ(probe->RefCount(), 0u);
    EXPECT_EQ(probe->AddRef(), 1u);
    IOleWindow* window = nullptr;
    ASSERT_EQ(probe->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)), S_OK);
    // One reference came from probe and one from the query, so adding through window gives 3.
    // Separate counts per interface would give a smaller number.
    EXPECT_EQ(window->AddRef(), 3u) << "one count for every interface";
    EXPECT_EQ(window->Release(), 2u);
    EXPECT_EQ(window->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(ComObject, CreationHandsOutTheOnlyReferenceOrFreesTheObject) {
    IOleInPlaceObject* object = nullptr;
    HRESULT hr = CreateComObject<Probe>(IID_IOleInPlaceObject, reinterpret_cast<void**>(&object));
    ASSERT_EQ(hr, S_OK) << std::hex << hr;
    // An answer of 2 shows that creation left exactly one reference, the caller's.
    EXPECT_EQ(object->AddRef(), 2u);
    object->Release();
    EXPECT_EQ(object->Release(), 0u);

    void* out = kMarker;
    hr = CreateComObject<Probe>(IID_IPropertyBag, &out);
    EXPECT_EQ(hr, E_NOINTERFACE) << std::hex << hr;
    EXPECT_EQ(out, nullptr);
}

}  // namespace
