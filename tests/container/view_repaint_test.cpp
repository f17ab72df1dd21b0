// What an update request leaves in the view's window: the whole client area waiting for its
// repaint, after every request, also after requests that came while a repaint was still to come
// and once the view has painted since.
#include <gtest/gtest.h>

#include "container_harness.h"
#include "messages.h"

using namespace container_test;

namespace {

// Whether the whole client area of the window waits for a repaint.
bool WhollyInvalid(HWND window) {
    RECT update{}, client{};
    GetClientRect(window, &client);
    return GetUpdateRect(window, &update, FALSE) && EqualRect(&update, &client);
}

class ViewRepaint : public ContainerTest {};

TEST_F(ViewRepaint, EveryUpdateRequestRepaintsTheWholeViewAlsoAfterItPainted) {
    const HWND view = host().viewWindow();
    for (int round = 1; round <= 3; ++round) {
        support::PumpMessages();
        ASSERT_FALSE(WhollyInvalid(view)) << "round " << round << ": the view painted";
        host().doc().UpdateAllViews(nullptr, 0, nullptr);
        EXPECT_TRUE(WhollyInvalid(view)) << "round " << round << ": the first request";
        host().doc().UpdateAllViews(nullptr, 0, nullptr);
        EXPECT_TRUE(WhollyInvalid(view)) << "round " << round << ": a request while one waits";
    }
}

TEST_F(ViewRepaint, AnItemCreatedAfterThePaintRepaintsTheView) {
    const HWND view = host().viewWindow();
    support::PumpMessages();
    ASSERT_FALSE(WhollyInvalid(view));
    ASSERT_TRUE(CreateItem(0x320, SafeConfig()));
    EXPECT_TRUE(WhollyInvalid(view));
}

}  // namespace
