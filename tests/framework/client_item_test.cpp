// The OLE client item towards a real (recording) object, in real windows and storages.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "case_name.h"
#include "framework/framework.h"
#include "tests/framework/fake_object.h"
#include "tests/framework/recording_window.h"

namespace {

using Calls = std::vector<std::string>;

class TestView : public CView {
public:
    void OnDraw(CDC*) override {}
};

class TestItem : public COleClientItem {
public:
    TestItem(COleDocument* doc, bool* destroyed) : COleClientItem(doc), m_destroyed(destroyed) {}
    ~TestItem() override { *m_destroyed = true; }

    using COleClientItem::FinishCreate;
    using COleClientItem::GetItemStorage;
    using COleClientItem::GetNewItemNumber;

    // Answered both as the position and as the clipping rectangle, and compared with what the
    // object was given. It measures 100 by 50.
    CRect m_rect{10, 20, 110, 70};
    // Holds entries in the order of arrival. The position and clipping overrides leave none.
    Calls events;
    // The notification named here runs raise instead of its work (a container failing inside it).
    std::string raiseIn;
    // Does nothing while empty. It takes both members to make a notification fail.
    std::function<void()> raise;

    void Hold(FakeObject* object) { m_lpObject = object; }
    IOleClientSite* ClientSite() { return &m_xOleClientSite; }

protected:
    // Runs before the entry is recorded and before the base class is called, so a notification
    // that throws leaves no trace in events. The deactivation overrides do not call it, and naming
    // them in raiseIn has no effect.
    void Raise(const char* where) const {
        if (raise && raiseIn == where) raise();
    }
    void OnChange(OLE_NOTIFICATION code, DWORD param) override {
        Raise("OnChange");
        events.push_back("OnChange(" + std::to_string(code) + "," + std::to_string(param) + ")");
        COleClientItem::OnChange(code, param);
    }
    void OnGetItemPosition(CRect& position) override {
        Raise("OnGetItemPosition");
        position = m_rect;
    }
    BOOL OnChangeItemPosition(const CRect& position) override {
        Raise("OnChangeItemPosition");
        return COleClientItem::OnChangeItemPosition(position);
    }
    void OnGetClipRect(CRect& clip) override { clip = m_rect; }
    void OnActivateUI() override {
        Raise("OnActivateUI");
        events.push_back("OnActivateUI");
        COleClientItem::OnActivateUI();
    }
    void OnDeactivateUI(BOOL undoable) override {
        events.push_back("OnDeactivateUI");
        COleClientItem::OnDeactivateUI(undoable);
    }
    void OnDeactivate() override {
        events.push_back("OnDeactivate");
        COleClientItem::OnDeactivate();
    }
    // This is the item's own virtual function that closes and lets go of the object, not the
    // reference-counting Release of COM.
    void Release(OLECLOSE option) override {
        events.push_back("Release");
        COleClientItem::Release(option);
    }

private:
    // Written by the destructor, so the flag has to outlive the item.
    bool* m_destroyed;
};

// The mark is the size of the log taken earlier. The result holds only the calls recorded since
// then, and is empty if there were none.
Calls CallsSince(const FakeObject& object, size_t mark) {
    return Calls(object.calls.begin() + long(mark), object.calls.end());
}

class FrameworkClientItem : public testing::Test {
protected:
    void SetUp() override {
        // Accepts S_FALSE as well, which means COM was already initialised on this thread. That
        // answer also has to be balanced by CoUninitialize.
        ASSERT_GE(CoInitialize(nullptr), 0);
        frameWindow = CreateRecordingWindow(nullptr, {0, 0, 400, 300});
        viewWindow = CreateRecordingWindow(frameWindow, {0, 0, 300, 200});
        ASSERT_TRUE(frame.SubclassWindow(frameWindow));
        view = new TestView;
        ASSERT_TRUE(view->SubclassWindow(viewWindow));
        // The document is a member of the fixture. Without this it would try to delete itself when
        // its last view leaves.
        doc.m_bAutoDelete = FALSE;
        doc.EnableCompoundFile();
        doc.SetTitle("Page");
        doc.AddView(view);
        item = new TestItem(&doc, &itemDestroyed);
    }
    void TearDown() override {
        // The flag is checked first because a test may already have destroyed the item, and the
        // pointer would then be dangling.
        if (!itemDestroyed) item->Delete();
        // The item goes first, the test's reference on the object second, and only then is
        // itemDestroyed checked: the object may hold the item's client site, which keeps the item
        // alive until the object ends. A null object means the test made none or released it
        // itself.
        if (object) {
            EXPECT_EQ(object->Release(), 0u) << "the item kept no reference on the object";
        }
        EXPECT_TRUE(itemDestroyed) << "the object kept no reference on the item";
        EXPECT_EQ(FakeObject::Alive(), 0);
        doc.RemoveView(view);
        // The frame object is a fixture member, so it is detached before its window is destroyed.
        frame.UnsubclassWindow();
        DestroyWindow(frameWindow);  // ends the view with its window
        CWnd::DeleteTempMap();
        CoUninitialize();
    }
    // An object held by the item and created to the loaded state.
    void Create(FakeObjectConfig config = {}) {
        object = new FakeObject(config);
        // Must come before FinishCreate, which works on the object the item holds. The object now
        // has two references, the test's and the item's.
        item->Hold(object);
        ASSERT_TRUE(item->FinishCreate(S_OK));
    }
    void Activate() {
        Create();
        ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
        ASSERT_EQ(item->GetItemState(), COleClientItem::activeState);
    }

    HWND frameWindow = nullptr, viewWindow = nullptr;
    CFrameWnd frame;
    TestView* view = nullptr;
    COleDocument doc;
    TestItem* item = nullptr;
    bool itemDestroyed = false;
    // The test's own reference. A test that releases it early sets this to null so that TearDown
    // does not release it again.
    FakeObject* object = nullptr;
};

TEST_F(FrameworkClientItem, FinishCreateConnectsNamesContainsAndLoads) {
    Create();
    // The advices come first, then the names, then the containment. The application name and the
    // document title set in SetUp are what the object gets as host names.
    EXPECT_EQ(object->calls, (Calls{"SetAdvise(1)", "Advise", "SetHostNames(framework_tests,Page)",
                                    "SetContainedObject(1)"}));
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    // Code 4 reports a change of state and the second number is the new state: 1 is loaded, and
    // later tests show 3 for active and 4 for UI active.
    EXPECT_EQ(item->events, Calls{"OnChange(4,1)"});
}

struct FailedCreateCase {
    // There are two ways to fail: the object lacks the view interface although the result is S_OK,
    // or the result itself is a failure although the object has everything.
    const char* name;
    bool viewObject;
    HRESULT result;
};

class FrameworkClientItemFailedCreate : public FrameworkClientItem,
                                        public testing::WithParamInterface<FailedCreateCase> {};

TEST_P(FrameworkClientItemFailedCreate, ReleasesTheObjectThroughTheVirtualRelease) {
    FakeObjectConfig config;
    config.viewObject = GetParam().viewObject;
    object = new FakeObject(config);
    item->Hold(object);
    EXPECT_FALSE(item->FinishCreate(GetParam().result));
    EXPECT_EQ(item->events, Calls{"Release"});
    EXPECT_EQ(object->calls, Calls{"Close(1)"}) << "no advice, no names, not contained";
    EXPECT_EQ(item->m_lpObject.get(), nullptr);
    EXPECT_EQ(object->RefCount(), 1u) << "only the test's reference is left";
    EXPECT_EQ(item->GetItemState(), COleClientItem::emptyState);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameworkClientItemFailedCreate,
                         testing::Values(FailedCreateCase{"WithoutViewObject2", false, S_OK},
                                         FailedCreateCase{"FailedResult", true, E_FAIL}),
                         support::CaseName());

TEST_F(FrameworkClientItem, InPlaceActivationHappensInTheViewWindowAtTheItemRectangle) {
    Create();
    // Marks the end of the creation calls, so that the comparison below covers the verb alone.
    size_t mark = object->calls.size();
    item->events.clear();
    ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    // Creation made no SetClientSite call. The object gets the site with the verb, which is why
    // that entry follows DoVerb.
    EXPECT_EQ(CallsSince(*object, mark), (Calls{"DoVerb(-5)", "SetClientSite", "OnInPlaceActivate"}))
        << "the verb carries the item's client site";
    EXPECT_EQ(object->verbParent, viewWindow);
    EXPECT_TRUE(EqualRect(&object->verbRect, &item->m_rect));
    EXPECT_EQ(object->siteWindow, viewWindow);
    EXPECT_TRUE(EqualRect(&object->contextPosition, &item->m_rect));
    EXPECT_TRUE(EqualRect(&object->contextClip, &item->m_rect));
    EXPECT_EQ(object->contextFrameWindow, frameWindow) << "the frame is the view's parent frame";

    ASSERT_TRUE(IsWindow(object->window));
    EXPECT_EQ(GetParent(object->window), viewWindow);
    RECT placed;
    GetWindowRect(object->window, &placed);
    // GetWindowRect answers in screen coordinates. Mapping the rectangle's two corners into the
    // view's client area makes it comparable with the item's rectangle.
    MapWindowPoints(nullptr, viewWindow, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(EqualRect(&placed, &item->m_rect));

    EXPECT_EQ(item->GetItemState(), COleClientItem::activeState);
    EXPECT_EQ(item->GetActiveView(), view);
    EXPECT_EQ(item->events, Calls{"OnChange(4,3)"});
    ASSERT_NE(item->GetInPlaceFrame(), nullptr);
    EXPECT_EQ(item->GetInPlaceFrame()->GetWindow(), frameWindow);
}

TEST_F(FrameworkClientItem, UiActivationAndDeactivationDriveTheStates) {
    Activate();
    // Not cleared again until the end, so the final comparison covers the whole way up and down:
    // state 4, then 3, then 1.
    item->events.clear();
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeUIState);

    size_t mark = object->calls.size();
    item->DeactivateUI();
    EXPECT_EQ(CallsSince(*object, mark), Calls{"UIDeactivate"});
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeState);

    // Kept from before the deactivation, to check afterwards that this very window was destroyed.
    HWND inPlaceWindow = object->window;
    mark = object->calls.size();
    item->Deactivate();
    EXPECT_EQ(CallsSince(*object, mark), Calls{"InPlaceDeactivate"});
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    EXPECT_FALSE(IsWindow(inPlaceWindow));
    EXPECT_EQ(item->GetInPlaceFrame(), nullptr);
    EXPECT_EQ(item->events, (Calls{"OnActivateUI", "OnChange(4,4)", "OnDeactivateUI", "OnChange(4,3)",
                                   "OnDeactivate", "OnChange(4,1)"}));
}

TEST_F(FrameworkClientItem, CloseReturnsAnActiveItemToLoaded) {
    Activate();
    size_t mark = object->calls.size();
    item->Close();
    EXPECT_EQ(CallsSince(*object, mark), (Calls{"Close(0)", "InPlaceDeactivate"}));
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    EXPECT_NE(item->m_lpObject.get(), nullptr) << "closing keeps the object";
}

TEST_F(FrameworkClientItem, DeleteDisconnectsClosesReleasesAndFreesTheItem) {
    Activate();
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    size_t mark = object->calls.size();
    item->Delete(TRUE);
    // Both advices are cut before the object is closed, so closing can no longer notify an item
    // that is on its way out.
    EXPECT_EQ(CallsSince(*object, mark),
              (Calls{"Unadvise(7)", "SetAdvise(null)", "Close(1)", "InPlaceDeactivate", "UIDeactivate"}));
    EXPECT_EQ(doc.GetStartPosition(), nullptr) << "the item left its document";
    EXPECT_EQ(object->RefCount(), 1u) << "the item released the object";
    EXPECT_FALSE(itemDestroyed) << "the object still holds the item's client site";
    EXPECT_EQ(object->Release(), 0u);
    // The last reference is already gone, so TearDown must not release the object again.
    object = nullptr;
    EXPECT_TRUE(itemDestroyed);
}

// The view may still be attached, may have left the document with its window intact, or may have
// been deleted along with its window.
enum class ViewFate { Stays, LeavesTheDocument, EndsWithItsWindow };

struct ViewFateCase {
    const char* name;
    ViewFate fate;
    Calls answers;  // what the in-place site answers the object while it deactivates
};

class FrameworkClientItemViewFate : public FrameworkClientItem,
                                    public testing::WithParamInterface<ViewFateCase> {};

TEST_P(FrameworkClientItemViewFate, TheSiteAnswersWithoutAViewOnceTheViewLeft) {
    FakeObjectConfig config;
    // Makes the object question its site in the middle of deactivation, which is when the site may
    // find itself without a view.
    config.askSiteWhileDeactivating = true;
    Create(config);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    ASSERT_EQ(item->GetItemState(), COleClientItem::activeUIState);

    switch (GetParam().fate) {
    case ViewFate::Stays: break;
    case ViewFate::LeavesTheDocument: doc.RemoveView(view); break;
    case ViewFate::EndsWithItsWindow:
        DestroyWindow(viewWindow);  // the view deletes itself
        // The view no longer exists, so the pointer is dropped before anything can use it.
        view = nullptr;
        break;
    }
    EXPECT_EQ(item->GetActiveView(), GetParam().fate == ViewFate::Stays ? view : nullptr);

    item->Delete(TRUE);
    EXPECT_EQ(object->deactivationAnswers, GetParam().answers);
    EXPECT_EQ(object->Release(), 0u) << "the item released the object";
    object = nullptr;
    EXPECT_TRUE(itemDestroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameworkClientItemViewFate,
    testing::Values(ViewFateCase{"Stays",
                                 ViewFate::Stays,
                                 {"GetWindow 0x00000000 set", "CanInPlaceActivate 0x00000000",
                                  "GetWindowContext 0x00000000 set null"}},
                    ViewFateCase{"LeavesTheDocument",
                                 ViewFate::LeavesTheDocument,
                                 {"GetWindow 0x80004005 null", "CanInPlaceActivate 0x00000001",
                                  "GetWindowContext 0x80004005 null null"}},
                    ViewFateCase{"EndsWithItsWindow",
                                 ViewFate::EndsWithItsWindow,
                                 {"GetWindow 0x80004005 null", "CanInPlaceActivate 0x00000001",
                                  "GetWindowContext 0x80004005 null null"}}),
    support::CaseName());

struct ExtentCase {
    const char* name;
    // What the object and its view interface report as the size. An empty optional means that this
    // source has no answer.
    std::optional<SIZEL> objectExtent, viewExtent;
    BOOL expected;
    SIZEL expectedSize;
};

class FrameworkClientItemExtent : public FrameworkClientItem,
                                  public testing::WithParamInterface<ExtentCase> {};

TEST_P(FrameworkClientItemExtent, AnswersTheObjectsExtentOrNone) {
    FakeObjectConfig config;
    config.objectExtent = GetParam().objectExtent;
    config.viewExtent = GetParam().viewExtent;
    Create(config);
    // An unlikely starting value, so the case without any extent can show that a failing GetExtent
    // leaves the caller's size alone.
    SIZE size = {-7, -7};
    EXPECT_EQ(item->GetExtent(&size), GetParam().expected);
    SIZEL expected = GetParam().expected ? GetParam().expectedSize : SIZEL{-7, -7};
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameworkClientItemExtent,
    testing::Values(ExtentCase{"FromTheObject", SIZEL{2540, 1270}, std::nullopt, TRUE, {2540, 1270}},
                    ExtentCase{"FromTheViewObject", std::nullopt, SIZEL{500, 600}, TRUE, {500, 600}},
                    ExtentCase{"None", std::nullopt, std::nullopt, FALSE, {}}),
    support::CaseName());

// A site method as the object calls it; its answer.
using SiteCall = HRESULT (*)(IOleInPlaceSite*, IAdviseSink*);

// Pairs the notification that fails and the exception it throws with the site call that leads
// there and the HRESULT the object must see.
struct ThrowCase {
    const char* name;
    const char* raiseIn;
    std::function<void()> raise;
    SiteCall call;
    HRESULT expected;
};

HRESULT CallOnUIActivate(IOleInPlaceSite* site, IAdviseSink*) { return site->OnUIActivate(); }
HRESULT CallOnPosRectChange(IOleInPlaceSite* site, IAdviseSink*) {
    const RECT moved{0, 0, 50, 50};
    return site->OnPosRectChange(&moved);
}
HRESULT CallGetWindowContext(IOleInPlaceSite* site, IAdviseSink*) {
    // Invalid non-null pointers, never used as they are. They let the check at the end see whether
    // a failing call cleared them.
    IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
    IOleInPlaceUIWindow* doc = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    HRESULT hr = site->GetWindowContext(&frame, &doc, &position, &clip, &info);
    // After a success the frame would be a real reference and has to be released. The case then
    // still counts as wrong.
    if (SUCCEEDED(hr)) {
        frame->Release();
        return E_UNEXPECTED;  // the case expects a failure
    }
    // A pointer left set turns the answer into E_UNEXPECTED, which the case does not expect, so
    // the check on cleared pointers travels in the return value.
    return frame || doc ? E_UNEXPECTED : hr;
}
HRESULT CallOnViewChange(IOleInPlaceSite*, IAdviseSink* sink) {
    sink->OnViewChange(DVASPECT_CONTENT, -1);
    return S_OK;  // a notification answers nothing; it must only come back
}

class FrameworkClientItemThrow : public FrameworkClientItem, public testing::WithParamInterface<ThrowCase> {};

TEST_P(FrameworkClientItemThrow, SiteAnswersTheFailureOfTheContainerInsteadOfThrowing) {
    // Activation runs some of the same notifications, so the item has to be active before the
    // exception is armed.
    Activate();
    ComPtr<IOleInPlaceSite> site;
    ComPtr<IAdviseSink> sink;
    ASSERT_EQ(item->ClientSite()->QueryInterface(IID_IOleInPlaceSite, site.put_void()), S_OK);
    ASSERT_EQ(item->ClientSite()->QueryInterface(IID_IAdviseSink, sink.put_void()), S_OK);
    item->raiseIn = GetParam().raiseIn;
    item->raise = GetParam().raise;

    // No case expects S_FALSE, so if the call throws, the value left here cannot pass as the right
    // answer.
    HRESULT hr = S_FALSE;
    EXPECT_NO_THROW(hr = GetParam().call(site.get(), sink.get()));
    EXPECT_EQ(hr, GetParam().expected) << "0x" << std::hex << static_cast<unsigned long>(hr);

    // Disarmed before TearDown deletes the item, which may run the same notifications again.
    item->raise = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameworkClientItemThrow,
    testing::Values(ThrowCase{"OleExceptionInUIActivation", "OnActivateUI",
                              [] { AfxThrowOleException(STG_E_MEDIUMFULL); }, CallOnUIActivate,
                              STG_E_MEDIUMFULL},
                    ThrowCase{"NoMemoryInUIActivation", "OnActivateUI", [] { throw std::bad_alloc(); },
                              CallOnUIActivate, E_OUTOFMEMORY},
                    ThrowCase{"MemoryExceptionInMove", "OnChangeItemPosition",
                              [] { AfxThrowMemoryException(); }, CallOnPosRectChange, E_OUTOFMEMORY},
                    ThrowCase{"NoMemoryInWindowContext", "OnGetItemPosition", [] { throw std::bad_alloc(); },
                              CallGetWindowContext, E_OUTOFMEMORY},
                    ThrowCase{"NoMemoryInViewChange", "OnChange", [] { throw std::bad_alloc(); },
                              CallOnViewChange, S_OK}),
    support::CaseName());

struct SinkCase {
    void (*notify)(IAdviseSink*);
    const char* expected;
};

TEST_F(FrameworkClientItem, AdviseSinkNotificationsReachOnChange) {
    Create();
    IAdviseSink* sink = nullptr;
    ASSERT_EQ(item->ClientSite()->QueryInterface(IID_IAdviseSink, reinterpret_cast<void**>(&sink)), S_OK);
    // A view change passes on the aspect, and DVASPECT_CONTENT is 1, hence "OnChange(0,1)". The
    // other three carry no detail and pass 0.
    const SinkCase cases[] = {
        {[](IAdviseSink* s) { s->OnViewChange(DVASPECT_CONTENT, -1); }, "OnChange(0,1)"},
        {[](IAdviseSink* s) { s->OnSave(); }, "OnChange(1,0)"},
        {[](IAdviseSink* s) { s->OnClose(); }, "OnChange(2,0)"},
        {[](IAdviseSink* s) { s->OnRename(nullptr); }, "OnChange(3,0)"},
    };
    for (const SinkCase& c : cases) {
        item->events.clear();
        c.notify(sink);
        EXPECT_EQ(item->events, Calls{c.expected});
    }
    EXPECT_TRUE(doc.IsModified()) << "a changed object modifies its document";
    sink->Release();
}

TEST_F(FrameworkClientItem, SitesShareTheItemsIdentity) {
    const IID* iids[] = {&IID_IOleClientSite, &IID_IAdviseSink, &IID_IOleWindow, &IID_IOleInPlaceSite};
    // Used without a matching Release. The reference count of 1 checked at the end confirms that
    // nothing was added here.
    IUnknown* identity = item->GetControllingUnknown();
    for (const IID* iid : iids) {
        IUnknown* p = nullptr;
        ASSERT_EQ(item->ClientSite()->QueryInterface(*iid, reinterpret_cast<void**>(&p)), S_OK);
        IUnknown* unknown = nullptr;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
        EXPECT_EQ(unknown, identity);
        unknown->Release();
        p->Release();
    }
    // An invalid start value, so the null afterwards must come from the refused query.
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(item->ClientSite()->QueryInterface(IID_IOleInPlaceFrame, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(item->GetRefCount(), 1u);
}

// Answers whether the storage has a direct element of this name. It is also false if the elements
// cannot be listed.
bool RootHasElement(IStorage* root, const wchar_t* name) {
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(root->EnumElements(0, nullptr, 0, &elements))) return false;
    bool found = false;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        found = found || wcscmp(stat.pwcsName, name) == 0;
        // Each name is allocated for the caller, so it is freed on every round. The loop runs to
        // the end even after a match.
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
    return found;
}

TEST_F(FrameworkClientItem, ItemStorageIsARealStorageOnTheDocumentsRoot) {
    EXPECT_EQ(item->GetNewItemNumber(), 1u);
    // Creates the storage under a name built from the item's number, here "Item 1". No object is
    // needed for it.
    item->GetItemStorage();
    IStorage* storage = item->GetStorage();
    ASSERT_NE(storage, nullptr);
    STATSTG stat{};
    // STATFLAG_DEFAULT also returns the name, in memory the caller has to free.
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, DWORD(STGTY_STORAGE));
    EXPECT_STREQ(stat.pwcsName, L"Item 1");
    CoTaskMemFree(stat.pwcsName);

    IStream* stream = nullptr;
    ASSERT_EQ(storage->CreateStream(L"Contents", STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0,
                                    &stream),
              S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("abc", 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    stream->Release();
    EXPECT_TRUE(RootHasElement(doc.GetRootStorage(), L"Item 1"));

    bool secondDestroyed = false;
    auto* second = new TestItem(&doc, &secondDestroyed);
    // Numbers go on within the document: the first item has 1, so the next gets 2.
    EXPECT_EQ(second->GetNewItemNumber(), 2u);
    second->Delete();
    // No object holds this item's client site, so Delete destroys it at once.
    EXPECT_TRUE(secondDestroyed);

    item->Delete();
    EXPECT_TRUE(itemDestroyed);
    EXPECT_FALSE(RootHasElement(doc.GetRootStorage(), L"Item 1")) << "a deleted item's storage goes";
}

TEST_F(FrameworkClientItem, WithoutCompoundFileEveryItemHasAStorageOfItsOwn) {
    // SetUp turned compound files on. Turning them off here means the item's storage is no longer
    // made inside the document's root.
    doc.EnableCompoundFile(FALSE);
    item->GetItemStorage();
    ASSERT_NE(item->GetStorage(), nullptr);
    STATSTG stat{};
    // STATFLAG_NONAME leaves the name out, so unlike in the test before there is nothing to free.
    ASSERT_EQ(item->GetStorage()->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, DWORD(STGTY_STORAGE));
    EXPECT_FALSE(RootHasElement(doc.GetRootStorage(), L"Item 1"));
}

}  // namespace
