#include "hyperlink_host.h"

#include "agentlink/agent_commands.h"
#include "agentlink/shared_section.h"
#include "hresult_text.h"

namespace hyperlink_test {

FakeAgent::FakeAgent(const unsigned char* mailbox) : mailbox_(mailbox) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kAgentWindowClass;
    RegisterClassA(&windowClass);
    window_.reset(CreateWindowExA(0, kAgentWindowClass, "Fake agent", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), this));
}

FakeAgent::~FakeAgent() {
    window_.reset();
    UnregisterClassA(kAgentWindowClass, GetModuleHandleA(nullptr));
}

LRESULT CALLBACK FakeAgent::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    } else if (message == WM_COMMAND) {
        auto* self = reinterpret_cast<FakeAgent*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        self->commands_.push_back({wParam, lParam, {self->mailbox_, self->mailbox_ + kMailboxSize}});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND FindChild(HWND top, int id, const char* className) {
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof name);
        if (GetDlgCtrlID(child) == id && lstrcmpiA(name, className) == 0) return child;
        if (HWND found = FindChild(child, id, className)) return found;
    }
    return nullptr;
}

void HyperlinkTest::SetUp() {
    ASSERT_EQ(support::Hr(com_.result()), support::Hr(S_OK));
    ASSERT_TRUE(registration_.module()) << "TRESSEL.OCX cannot be loaded";
    ASSERT_TRUE(tressel_);
    ASSERT_EQ(agent_driver::EndRunningAgents(), 0) << "an agent was left running";
    site_ = ComPtr<fixtures::TestSite>(new fixtures::TestSite(host_.get(), kPosition, false));
}

void HyperlinkTest::TearDown() { Release(); }

void HyperlinkTest::Load(const PageTexts& texts) {
    HRESULT hr = fixtures::CreateControl(kHyperlinkClsid, IID_IOleObject, object_.put_void());
    ASSERT_EQ(support::Hr(hr), support::Hr(S_OK));
    ASSERT_EQ(support::Hr(object_->SetClientSite(site_.get())), support::Hr(S_OK));
    ComPtr<IPersistPropertyBag> persist =
        QueryAs<IPersistPropertyBag>(object_.get(), IID_IPersistPropertyBag);
    ASSERT_TRUE(persist);
    ComPtr<fixtures::TextBag> bag(new fixtures::TextBag(texts));
    ASSERT_EQ(support::Hr(persist->Load(bag.get(), nullptr)), support::Hr(S_OK));
}

void HyperlinkTest::Activate() {
    HRESULT hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition);
    ASSERT_EQ(support::Hr(hr), support::Hr(S_OK));
    PumpMessages();
    ASSERT_NE(Control(), nullptr);
}

HWND HyperlinkTest::Control() const {
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject);
    HWND window = nullptr;
    if (inPlace) inPlace->GetWindow(&window);
    return window;
}

void MoveMouseOver(HWND link) {
    RECT client = {};
    GetClientRect(link, &client);
    SendMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
}

HWND HyperlinkTest::LinkButton() const { return GetDlgItem(Control(), kLinkButtonId); }

void HyperlinkTest::ClickLink() {
    SendMessageA(LinkButton(), BM_CLICK, 0, 0);
    PumpMessages();
}

HRESULT HyperlinkTest::Get(DISPID dispid, Variant& value) const {
    ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object_.get(), IID_IDispatch);
    if (!dispatch) return E_NOINTERFACE;
    DISPPARAMS none = {};
    return dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.put(),
                            nullptr, nullptr);
}

HRESULT HyperlinkTest::Put(DISPID dispid, const Variant& value) const {
    ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object_.get(), IID_IDispatch);
    if (!dispatch) return E_NOINTERFACE;
    VARIANT argument = *value.get();
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&argument, &named, 1, 1};
    return dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                            nullptr, nullptr);
}

SIZEL HyperlinkTest::Extent() const {
    SIZEL extent{-1, -1};
    if (object_) object_->GetExtent(DVASPECT_CONTENT, &extent);
    return extent;
}

ComPtr<IStream> HyperlinkTest::SavedStream() const {
    ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(object_.get(), IID_IPersistStreamInit);
    ComPtr<IStream> stream;
    EXPECT_TRUE(persist);
    if (!persist) return nullptr;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    EXPECT_EQ(support::Hr(hr), support::Hr(S_OK));
    if (FAILED(hr)) return nullptr;
    hr = persist->Save(stream.get(), TRUE);
    EXPECT_EQ(support::Hr(hr), support::Hr(S_OK));
    if (FAILED(hr)) return nullptr;
    const LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

void HyperlinkTest::Release() {
    if (!object_) return;
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.reset();
    PumpMessages();
}

}  // namespace hyperlink_test
