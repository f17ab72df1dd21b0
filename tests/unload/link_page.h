// A results page as a browser shows it with "NPOVAX.dll": one Hyperlink embed of TRESSEL.OCX in
// each of the page's windows, shown and then left, as the browser leaves the page. The class
// comes from the prefix's registration of the build's TRESSEL.OCX.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "tests/fixtures/fake_browser.h"

namespace unload_test {

// Whether TRESSEL.OCX is mapped in this process.
bool ControlModuleLoaded();

class LinkPage {
public:
    explicit LinkPage(int links);
    LinkPage(const LinkPage&) = delete;
    LinkPage& operator=(const LinkPage&) = delete;

    // Creates a link in every window, then destroys every instance; whether each instance was
    // made, showed its link button and was destroyed without an error.
    bool ShowAndLeave(fake_browser::FakeBrowser& browser);

private:
    std::vector<std::unique_ptr<fake_browser::BrowserWindow>> windows_;
};

}  // namespace unload_test
