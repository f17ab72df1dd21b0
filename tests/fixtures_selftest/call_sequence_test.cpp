// The call-sequence check that container and control tests read call logs with: which logs follow
// a table, and what the failure says when one does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_sequence.h"
#include "case_name.h"

namespace {

using support::AnyCalls;
using support::CallSequence;
using support::Optional;

using Log = std::vector<std::string>;

const Log kCreation = {"IOleObject::SetClientSite", "IPersistPropertyBag::Load errorlog",
                       "IOleObject::DoVerb -5", "IOleObject::SetClientSite null"};

struct SequenceCase {
    const char* name;
    Log log;
    CallSequence expected;
    const char* firstMismatch;  // the failure's first line; null when the log follows the table
};

class CallSequenceCheck : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(CallSequenceCheck, FollowsTheTableOrNamesTheFirstCallThatDoesNot) {
    const SequenceCase& c = GetParam();
    const std::string mismatch = support::SequenceMismatch(c.log, c.expected);
    if (!c.firstMismatch) {
        EXPECT_EQ(mismatch, "");
        EXPECT_TRUE(support::MatchesSequence(c.log, c.expected));
        return;
    }
    EXPECT_EQ(mismatch.substr(0, mismatch.find('\n')), c.firstMismatch);
    EXPECT_FALSE(support::MatchesSequence(c.log, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, CallSequenceCheck,
    ::testing::Values(
        SequenceCase{"EveryCallInOrder",
                     kCreation,
                     {{"IOleObject::SetClientSite", ""},
                      {"IPersistPropertyBag::Load", "errorlog"},
                      {"IOleObject::DoVerb", "-5"},
                      {"IOleObject::SetClientSite", "null"}},
                     nullptr},
        SequenceCase{"NamesWithoutArgumentsFitAnyArguments",
                     kCreation,
                     {{"IOleObject::SetClientSite"},
                      {"IPersistPropertyBag::Load"},
                      {"IOleObject::DoVerb"},
                      {"IOleObject::SetClientSite"}},
                     nullptr},
        SequenceCase{"TwoCallsTheOtherWayRound",
                     kCreation,
                     {{"IPersistPropertyBag::Load"}, {"IOleObject::SetClientSite"}, AnyCalls()},
                     "call 1 is \"IOleObject::SetClientSite\" where \"IPersistPropertyBag::Load\" with any "
                     "arguments (expected 1) should come"},
        SequenceCase{"OtherArguments",
                     kCreation,
                     {{"IOleObject::SetClientSite"}, {"IPersistPropertyBag::Load", ""}, AnyCalls()},
                     "call 2 is \"IPersistPropertyBag::Load errorlog\" where \"IPersistPropertyBag::Load\" "
                     "(expected 2) should come"},
        SequenceCase{"ACallMoreThanTheTable",
                     kCreation,
                     {{"IOleObject::SetClientSite"}, {"IPersistPropertyBag::Load"}, {"IOleObject::DoVerb"}},
                     "call 4 \"IOleObject::SetClientSite null\" follows the end of the expected sequence"},
        SequenceCase{"ALogThatEndsEarly",
                     {"IOleObject::SetClientSite"},
                     {{"IOleObject::SetClientSite"}, {"IPersistPropertyBag::Load", "errorlog"}},
                     "the log ends after 1 calls where \"IPersistPropertyBag::Load errorlog\" (expected 2) "
                     "should come"},
        SequenceCase{
            "AnEmptyLogAgainstACall",
            {},
            {{"OnUIActivate"}},
            "the log ends after 0 calls where \"OnUIActivate\" with any arguments (expected 1) should "
            "come"},
        SequenceCase{"AnEmptyLogAgainstAnEmptyTable", {}, {}, nullptr},
        SequenceCase{"TheRestMayFollow", kCreation, {{"IOleObject::SetClientSite"}, AnyCalls()}, nullptr},
        SequenceCase{"AnyCallsInBetween",
                     kCreation,
                     {{"IOleObject::SetClientSite", ""}, AnyCalls(), {"IOleObject::SetClientSite", "null"}},
                     nullptr},
        SequenceCase{"AnyCallsMayBeNone",
                     kCreation,
                     {AnyCalls(),
                      {"IOleObject::SetClientSite"},
                      {"IPersistPropertyBag::Load"},
                      {"IOleObject::DoVerb"},
                      AnyCalls(),
                      {"IOleObject::SetClientSite"},
                      AnyCalls()},
                     nullptr},
        SequenceCase{
            "AnyCallsStillKeepTheOrder",
            kCreation,
            {AnyCalls(), {"IOleObject::DoVerb"}, AnyCalls(), {"IPersistPropertyBag::Load"}, AnyCalls()},
            "the log ends after 4 calls where \"IPersistPropertyBag::Load\" with any arguments "
            "(expected 4) should come"},
        SequenceCase{"AnOptionalCallPresent",
                     kCreation,
                     {{"IOleObject::SetClientSite"},
                      Optional({"IPersistPropertyBag::Load"}),
                      {"IOleObject::DoVerb"},
                      {"IOleObject::SetClientSite"}},
                     nullptr},
        SequenceCase{"AnOptionalCallAbsent",
                     kCreation,
                     {{"IOleObject::SetClientSite"},
                      {"IPersistPropertyBag::Load"},
                      Optional({"IOleObject::Close"}),
                      {"IOleObject::DoVerb"},
                      {"IOleObject::SetClientSite"}},
                     nullptr},
        SequenceCase{"AnOptionalCallThatTheNextEntryNeeds",
                     {"IOleObject::DoVerb -5", "IOleObject::DoVerb -4"},
                     {Optional({"IOleObject::DoVerb"}), {"IOleObject::DoVerb", "-5"}, {"IOleObject::DoVerb"}},
                     nullptr},
        SequenceCase{"AnOptionalCallElsewhere",
                     kCreation,
                     {{"IOleObject::SetClientSite"},
                      {"IPersistPropertyBag::Load"},
                      {"IOleObject::DoVerb"},
                      {"IOleObject::SetClientSite"},
                      Optional({"IPersistPropertyBag::Load"})},
                     nullptr},
        SequenceCase{"AMissingCallAfterAGap",
                     kCreation,
                     {{"IOleObject::SetClientSite"}, AnyCalls(), {"IOleObject::Close"}},
                     "the log ends after 4 calls where \"IOleObject::Close\" with any arguments (expected 3) "
                     "should come"},
        SequenceCase{"ANameIsWholeNotAPrefix",
                     {"IOleObject::DoVerbs -5"},
                     {{"IOleObject::DoVerb"}},
                     "call 1 is \"IOleObject::DoVerbs -5\" where \"IOleObject::DoVerb\" with any arguments "
                     "(expected 1) should come"}),
    support::CaseName());

TEST(CallSequenceFailure, ListsTheTableAndTheWholeLog) {
    const std::string mismatch = support::SequenceMismatch(
        {"OnUIActivate", "OnPosRectChange"},
        {{"OnUIActivate"}, Optional({"OnUIDeactivate", ""}), AnyCalls(), {"OnInPlaceDeactivate"}});
    EXPECT_EQ(
        mismatch,
        "the log ends after 2 calls where \"OnInPlaceDeactivate\" with any arguments (expected 4) should "
        "come\n"
        "expected:\n"
        "  1. \"OnUIActivate\" with any arguments\n"
        "  2. optional \"OnUIDeactivate\"\n"
        "  3. (any calls)\n"
        "  4. \"OnInPlaceDeactivate\" with any arguments\n"
        "log:\n"
        "  1. OnUIActivate\n"
        "  2. OnPosRectChange");
    EXPECT_EQ(
        support::SequenceMismatch({}, {{"OnUIActivate"}}),
        "the log ends after 0 calls where \"OnUIActivate\" with any arguments (expected 1) should come\n"
        "expected:\n"
        "  1. \"OnUIActivate\" with any arguments\n"
        "log: (empty)");
}

TEST(CallCount, CountsOnlyWholeEqualEntries) {
    const Log log = {"IOleControl::OnAmbientPropertyChange -713",
                     "IOleControl::OnAmbientPropertyChange -7131",
                     "IOleControl::OnAmbientPropertyChange -713"};
    EXPECT_EQ(support::CountOf(log, "IOleControl::OnAmbientPropertyChange -713"), 2u);
    EXPECT_EQ(support::CountOf(log, "IOleControl::OnAmbientPropertyChange"), 0u);
}

}  // namespace
