// The Search control's test fixture: a COM apartment of the test's own and TRESSEL.OCX served.
#pragma once

#include <gtest/gtest.h>

#include "apartment.h"
#include "search_host.h"

namespace search_test {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override;

    support::Apartment com_{support::Apartment::Kind::ole};
    TresselServer server_;
};

}  // namespace search_test
