// A Search control and a Hyperlink control made after it in Wine's atl host: making the link's
// form takes the keyboard focus from the Search form's query line, and the focus goes back to the
// Search form.
#include <gtest/gtest.h>

#include "atl_host.h"
#include "search_fixture.h"
#include "test_site.h"
#include "tressel_type_library.h"

namespace search_test {
namespace {

const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);

class FocusBack : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        ASSERT_TRUE(atl_.ready());
    }

    fixtures::AtlHost atl_;
    fixtures::HostWindow host_{640, 200};
};

TEST_F(FocusBack, ALinkMadeAfterTheSearchFormGivesTheFocusBackToTheSearchForm) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    OwnedWindow search = atl_.Host(kSearchClsid, host_.get(), RECT{0, 0, 600, 80});
    ASSERT_TRUE(search);
    HWND query = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        query = FindQueryLine(search.get());
        return query && GetFocus() == query;
    })) << "the initial update focuses the query line";

    OwnedWindow link = atl_.Host(kHyperlinkClsid, host_.get(), RECT{0, 100, 200, 130});
    ASSERT_TRUE(link);
    PumpMessages();

    const HWND focus = GetFocus();
    EXPECT_TRUE(IsChild(GetParent(query), focus))
        << "the focus is in \"" << TextOf(focus) << "\" (" << support::ClassOf(focus) << ")";
    link.reset();
    search.reset();
    PumpMessages();
}

}  // namespace
}  // namespace search_test
