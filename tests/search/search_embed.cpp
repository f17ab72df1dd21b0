#include "search_embed.h"

#include "search_host.h"

namespace search_test {

SearchEmbed::SearchEmbed(fake_browser::FakeBrowser& browser, const fake_browser::Attributes& attributes) {
    fake_browser::Attributes tag = {{"classid", kSearchClassText}};
    tag.insert(tag.end(), attributes.begin(), attributes.end());
    instance_ = std::make_unique<fake_browser::PluginInstance>(browser, tag);
    if (instance_->newResult() != NPERR_NO_ERROR ||
        instance_->SetWindow(&window_.npWindow()) != NPERR_NO_ERROR)
        return;
    HWND query = nullptr;
    if (!PumpUntil([&] {
            query = FindQueryLine(window_.handle());
            return query && GetFocus() == query;
        }))
        return;
    query_ = query;
    form_ = GetParent(query_);
    button_ = GetDlgItem(form_, kSearchButtonId);
    areas_ = GetDlgItem(form_, kAreaListId);
}

SearchEmbed::~SearchEmbed() {
    instance_.reset();
    PumpMessages();
}

void PageTest::SetUp() {
    SearchTest::SetUp();
    ASSERT_TRUE(browser_.started());
}

void PageTest::TearDown() {
    // Agents that a control started from "ENGINE" are no fixture's own.
    agent_driver::EndRunningAgents();
    EXPECT_EQ(browser_.Shutdown(), NPERR_NO_ERROR);
}

}  // namespace search_test
