#include "search_fixture.h"

#include "hresult_text.h"

namespace search_test {

void SearchTest::SetUp() {
    ASSERT_EQ(support::Hr(com_.result()), support::Hr(S_OK));
    ASSERT_NE(registration_.module(), nullptr) << "TRESSEL.OCX loads";
    ASSERT_NE(tressel_.Mailbox(), nullptr);
    ASSERT_EQ(support::Hr(registration_.result()), support::Hr(S_OK));
}

}  // namespace search_test
