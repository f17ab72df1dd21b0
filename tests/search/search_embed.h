// One embed tag of the Search control on a page of the fake browser, in a browser window of its
// own: the tag's attributes, its form's windows once the initial update has run, and NPP_Destroy
// when the object goes. Several of them make a page with several Search controls; the page test
// gives them the browser and ends every agent that their requests started.
#pragma once

#include <windows.h>

#include <memory>

#include "search_fixture.h"
#include "tests/fixtures/fake_browser.h"

namespace search_test {

class SearchEmbed {
public:
    // NPP_New with the Search control's classid and the attributes, then the window; pumps until
    // the form's initial update has put the focus into its query line.
    SearchEmbed(fake_browser::FakeBrowser& browser, const fake_browser::Attributes& attributes);
    ~SearchEmbed();
    SearchEmbed(const SearchEmbed&) = delete;
    SearchEmbed& operator=(const SearchEmbed&) = delete;

    // Whether the form came up and its initial update focused the query line.
    bool up() const { return query_ != nullptr; }
    HWND form() const { return form_; }
    HWND query() const { return query_; }
    HWND button() const { return button_; }
    HWND areas() const { return areas_; }

private:
    fake_browser::BrowserWindow window_{640, 120};
    std::unique_ptr<fake_browser::PluginInstance> instance_;
    HWND form_ = nullptr, query_ = nullptr, button_ = nullptr, areas_ = nullptr;
};

class PageTest : public SearchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    fake_browser::FakeBrowser browser_;
};

}  // namespace search_test
