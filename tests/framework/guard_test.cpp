// The one guard of every boundary: whatever a body throws, the boundary answers a code made from
// the exception's status code, and window procedures answer 0.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "framework/core/handles.h"
#include "framework/framework.h"
#include "tests/framework/recording_window.h"

namespace {

struct ThrownCase {
    const char* behaviour;
    void (*raise)();
    HRESULT status;
};

void PrintTo(const ThrownCase& c, std::ostream* out) { *out << c.behaviour; }

class GuardedBody : public testing::TestWithParam<ThrownCase> {};

TEST_P(GuardedBody, AnswersWhatTheCallerMakesOfTheStatusCode) {
    const ThrownCase& c = GetParam();
    HRESULT seen = S_OK;
    const int answer = AfxGuardedAs(
        [&]() -> int {
            c.raise();
            return 1;
        },
        [&](HRESULT status) {
            seen = status;
            return -7;
        });
    EXPECT_EQ(answer, -7) << c.behaviour;
    EXPECT_EQ(seen, c.status) << c.behaviour << ": " << std::hex << seen;
    EXPECT_EQ(AfxGuarded([&]() -> HRESULT {
                  c.raise();
                  return S_OK;
              }),
              c.status)
        << c.behaviour;
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, GuardedBody,
    testing::Values(
        ThrownCase{"a framework OLE exception", [] { AfxThrowOleException(E_ACCESSDENIED); }, E_ACCESSDENIED},
        ThrownCase{"a framework memory exception", [] { AfxThrowMemoryException(); }, E_OUTOFMEMORY},
        ThrownCase{"the allocator's exception", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        ThrownCase{"any other exception", [] { throw std::runtime_error("x"); }, E_UNEXPECTED}));

TEST(GuardedBody, AnAbandonedNotificationStillRunsItsAnswer) {
    bool answered = false;
    AfxGuardedAs([] { throw std::runtime_error("x"); }, [&](HRESULT) { answered = true; });
    EXPECT_TRUE(answered);
    int ran = 0;
    AfxGuardedAs([&] { ++ran; }, [&](HRESULT) { ran += 10; });
    EXPECT_EQ(ran, 1) << "a body that ends normally gets no answer";
}

constexpr UINT kThrowingMessage = WM_APP + 30;

class ThrowingWindow : public CWnd {
public:
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingWindow, CWnd)
ON_MESSAGE(kThrowingMessage, OnThrow)
END_MESSAGE_MAP()

TEST(GuardedWindowProcedure, AHandlerThatThrowsAnythingAnswersZero) {
    OwnedWindow window(CreateRecordingWindow(nullptr, {0, 0, 50, 50}));
    ThrowingWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.get()));
    EXPECT_EQ(SendMessageA(window.get(), kThrowingMessage, 0, 0), 0);
    EXPECT_EQ(SendMessageA(window.get(), WM_APP + 7, 0, 0), kOriginalAnswer) << "the window still works";
    object.UnsubclassWindow();
}

}  // namespace
