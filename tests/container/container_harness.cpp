#include "container_harness.h"

#include <algorithm>
#include <iterator>

#include "framework/core/exceptions.h"
#include "framework/core/handles.h"

namespace container_test {
namespace {

constexpr char kViewClass[] = "ContainerTestView";
std::vector<Received> g_received;

// Recording does not consume the message: it still gets default handling. The lParam is not kept,
// so positions and key details cannot be checked from the list.
LRESULT CALLBACK ViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
        (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST))
        g_received.push_back({message, wParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterViewClass() {
    WNDCLASSA cls{};
    cls.lpfnWndProc = ViewWindowProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cls.lpszClassName = kViewClass;
    RegisterClassA(&cls);  // a second registration fails harmlessly
}

}  // namespace

ContainerHost::ContainerHost() : ContainerHost(new CTestContainer98Doc, new CTestContainer98View) {}

ContainerHost::ContainerHost(CTestContainer98Doc* doc, CTestContainer98View* view)
    : m_doc(doc), m_view(view) {
    RegisterViewClass();
    m_top = CreateWindowExA(0, "STATIC", "container host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    m_viewWindow =
        CreateWindowExA(0, kViewClass, "view", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kViewWidth,
                        kViewHeight, m_top, nullptr, GetModuleHandleA(nullptr), nullptr);
    m_doc->m_bEmbedded = TRUE;
    // Keeps the document from deleting itself when its last view leaves, because the destructor
    // removes the view and then deletes the document itself.
    m_doc->m_bAutoDelete = FALSE;
    m_view->SubclassWindow(m_viewWindow);
    m_doc->AddView(m_view);
    // Drops whatever arrived during set-up, so a test sees only messages from here on.
    g_received.clear();
}

// Items go first, while the document and any remaining view still exist. The position is fetched
// afresh for each one because deleting an item makes the old position useless.
ContainerHost::~ContainerHost() {
    while (POSITION pos = m_doc->GetStartPosition()) m_doc->GetNextClientItem(pos)->Delete(TRUE);
    // Null after destroyViewWindow, when the view has already ended with its window. Otherwise the
    // view must leave the document before DestroyWindow, which ends it.
    if (m_view) {
        m_view->m_bRouteMessages = FALSE;
        m_doc->RemoveView(m_view);
        DestroyWindow(m_viewWindow);  // ends the view
    }
    delete m_doc;
    DestroyWindow(m_top);
    g_received.clear();
}

// Clearing both pointers makes the destructor skip the view. After this call view() must not be
// used, since it dereferences m_view.
void ContainerHost::destroyViewWindow() {
    DestroyWindow(m_viewWindow);
    m_viewWindow = nullptr;
    m_view = nullptr;
}

const std::vector<Received>& ContainerHost::received() const { return g_received; }

void ContainerHost::clearReceived() { g_received.clear(); }

// SendMessageA returns only after the window procedure has run, so received() can be checked
// straight away.
LRESULT ContainerHost::send(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(m_viewWindow, message, wParam, lParam);
}

// Turns a COleException into its code with a null item, so tests can compare refusals as values.
// Other exceptions pass through.
std::pair<HRESULT, CTestContainer98Item*> ContainerHost::create(REFCLSID clsid, REFIID persistIID,
                                                                IUnknown* persistObject) {
    try {
        return {S_OK, m_doc->CreateControlItem(clsid, nullptr, persistIID, persistObject)};
    } catch (const COleException& e) {
        return {e.m_sc, nullptr};
    }
}

size_t ContainerHost::itemCount() const {
    size_t count = 0;
    // GetNextClientItem moves pos on by reference; the item it returns is not needed.
    for (POSITION pos = m_doc->GetStartPosition(); pos; ++count) m_doc->GetNextClientItem(pos);
    return count;
}

// The base class handles the change first, so a further change it sets off on this item is
// recorded ahead of this one.
void RecordingItem::OnChange(OLE_NOTIFICATION code, DWORD param) {
    CTestContainer98Item::OnChange(code, param);
    m_heard.push_back({this, code, param});
}

std::vector<Notification> StateChanges(const std::vector<Notification>& heard) {
    std::vector<Notification> changes;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(changes),
                 [](const Notification& n) { return n.code == OLE_CHANGED_STATE; });
    return changes;
}

// Complements StateChanges: three entries of state, OLE_CHANGED, state give two notifications
// there and one code here, each in the order heard.
std::vector<OLE_NOTIFICATION> OtherChanges(const std::vector<Notification>& heard) {
    std::vector<OLE_NOTIFICATION> codes;
    for (const Notification& n : heard)
        if (n.code != OLE_CHANGED_STATE) codes.push_back(n.code);
    return codes;
}

// A fatal failure here makes the framework skip the test body, though TearDown still runs.
void ContainerTest::SetUp() { ASSERT_EQ(Hr(ole_.result()), Hr(S_OK)); }

void ContainerTest::TearDown() {
    // Items hold references to their controls, so the container must end before the classes are
    // asked whether all were released.
    EndContainer();
    for (const fixtures::TestControlClass& registered : controls_) EXPECT_TRUE(registered.allReleased());
}

fixtures::TestControlClass& ContainerTest::RegisterControl(unsigned n,
                                                           const fixtures::TestControlConfig& config) {
    // Adding at the end of a deque does not move its elements, so references returned for earlier
    // classes stay valid.
    fixtures::TestControlClass& registered = controls_.emplace_back(fixtures::TestControlClsid(n), config);
    EXPECT_EQ(Hr(registered.registration()), Hr(S_OK));
    return registered;
}

CTestContainer98Item* ContainerTest::CreateItem(unsigned n, const fixtures::TestControlConfig& config,
                                                IPropertyBag* bag) {
    RegisterControl(n, config);
    // Without a bag the item is created with IID_NULL and a null object, which means no initial
    // data.
    auto [hr, item] = host().create(fixtures::TestControlClsid(n), bag ? IID_IPropertyBag : IID_NULL, bag);
    EXPECT_EQ(Hr(hr), Hr(S_OK)) << "creating an item of the class " << std::hex << n;
    return item;
}

ContainerHost& ContainerTest::host() {
    if (!host_) host_.emplace();
    return *host_;
}

void ContainerTest::UseContainer(CTestContainer98Doc* doc, CTestContainer98View* view) {
    // If a host already exists, emplace destroys it and its items before building the new one, so
    // pointers to those items become invalid.
    host_.emplace(doc, view);
}

fixtures::TestControlConfig SafeConfig() {
    fixtures::TestControlConfig config;
    config.has.objectSafety = true;
    return config;
}

// Draws directly, outside a paint cycle, so the window's update region is left as it was. FillRect
// leaves out the right and bottom edges: a left of 0 and a right of 10 fill columns 0 to 9.
void PaintClient(HWND window, const RECT& area, COLORREF color) {
    WindowDC dc(window);
    OwnedBrush brush(CreateSolidBrush(color));
    FillRect(dc.get(), &area, brush.get());
}

}  // namespace container_test
