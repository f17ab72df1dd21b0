// A call log checked against a table of expected calls, in order, as a window-message sequence is
// checked against its table: the first call that does not fit fails the check, and the failure shows
// the expected call, the call found and the whole log.
//
// A log entry is "Name" or "Name arguments" (the name ends at the first space), as the fixtures'
// call logs write them: "IOleObject::DoVerb -5", "QueryInterface IOleControl refused", "OnUIActivate".
//
//   EXPECT_TRUE(support::MatchesSequence(control.methodCalls(), {
//       {"IOleObject::SetClientSite"},              // this call, with any arguments
//       {"IPersistPropertyBag::Load", "errorlog"},  // this call with exactly these arguments
//       support::Optional({"IOleObject::GetMiscStatus"}),  // here or not at all
//       support::AnyCalls(),                        // any calls or none; last, the rest may follow
//   }));
//
// Each entry takes its own braces: {{"Name", "arguments"}} is a table of one call, while
// {"Name", "arguments"} would be two calls named "Name" and "arguments".
//
// CountOf stays for the tests whose point is how often one entry occurs.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace support {

struct ExpectedCall {
    enum class Kind { call, optionalCall, anyCalls };

    ExpectedCall(const char* name) : name(name) {}
    ExpectedCall(const char* name, const char* arguments) : name(name), arguments(arguments) {}

    std::string name;
    std::optional<std::string> arguments;  // none: any arguments, or none, fit
    Kind kind = Kind::call;

    bool fits(const std::string& entry) const;
    std::string text() const;  // as the failure message shows it
};

using CallSequence = std::vector<ExpectedCall>;

// The call at this place in the log, or no call there.
ExpectedCall Optional(ExpectedCall call);
// Any number of calls, none included, at this place; as the last entry: the rest of the log may follow.
ExpectedCall AnyCalls();

// What is wrong with the log against the sequence; empty when the log follows it.
std::string SequenceMismatch(const std::vector<std::string>& log, const CallSequence& expected);

inline testing::AssertionResult MatchesSequence(const std::vector<std::string>& log,
                                                const CallSequence& expected) {
    const std::string mismatch = SequenceMismatch(log, expected);
    if (mismatch.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << mismatch;
}

// How often the log holds exactly this entry.
size_t CountOf(const std::vector<std::string>& log, const std::string& entry);

}  // namespace support
