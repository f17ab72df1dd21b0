#include "tests/unload/link_page.h"

#include <string>

#include "messages.h"
#include "window_text.h"

namespace unload_test {
namespace {

constexpr char kHyperlinkClassId[] = "2E46102A-386D-11D2-AA32-00409580A05E";
constexpr char kLinkButtonClass[] = "CUSTOM_BUTTON";

bool HasLinkButton(HWND top) {
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (support::ClassOf(child) == kLinkButtonClass || HasLinkButton(child)) return true;
    return false;
}

}  // namespace

bool ControlModuleLoaded() { return GetModuleHandleA("TRESSEL.OCX") != nullptr; }

LinkPage::LinkPage(int links) {
    for (int i = 0; i < links; ++i)
        windows_.push_back(std::make_unique<fake_browser::BrowserWindow>(320, 22));
}

bool LinkPage::ShowAndLeave(fake_browser::FakeBrowser& browser) {
    // The windows' paint records would grow from page to page.
    for (const auto& window : windows_) window->ClearMessages();
    std::vector<std::unique_ptr<fake_browser::PluginInstance>> links;
    bool shown = true;
    for (size_t i = 0; i < windows_.size(); ++i) {
        const std::string title = "Hit " + std::to_string(i + 1);
        const std::string handle = std::to_string(i + 1);
        links.push_back(std::make_unique<fake_browser::PluginInstance>(
            browser, fake_browser::Attributes{{"classid", kHyperlinkClassId},
                                              {"Title", title.c_str()},
                                              {"Path", "C:\\docs\\hit.txt"},
                                              {"HSEARCHDOCUMENT", handle.c_str()}}));
        shown = shown && links.back()->newResult() == NPERR_NO_ERROR &&
                links.back()->SetWindow(&windows_[i]->npWindow()) == NPERR_NO_ERROR;
    }
    support::PumpMessages();
    for (const auto& window : windows_) shown = shown && HasLinkButton(window->handle());
    bool left = true;
    for (const auto& link : links) left = link->Destroy() == NPERR_NO_ERROR && left;
    support::PumpMessages();
    return shown && left;
}

}  // namespace unload_test
