// The Search control's test fixture: a COM apartment of the test's own, TRESSEL.OCX registered
// and its mailbox.
#pragma once

#include <gtest/gtest.h>

#include "apartment.h"
#include "search_host.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/tressel_registration.h"

namespace search_test {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override;

    support::Apartment com_{support::Apartment::Kind::ole};
    fixtures::TresselRegistration registration_;
    agent_driver::LoadedTressel tressel_;
};

}  // namespace search_test
