/*
 * Matches a call log against a table of expected calls by backtracking, and explains the failure
 * when no reading fits. SequenceMismatch runs matches() first and asks for mismatch() only if it
 * failed, because the search records the place to report. Within the search, from() remembers
 * failed places and attempt() decides one place, calling from() again for the rest.
 */
#include "call_sequence.h"

#include <algorithm>
#include <sstream>

namespace support {

namespace {

// Matching with optional entries and gaps may have to try more than one reading of the log; the
// deepest point any reading reached is the mismatch worth reporting.
class SequenceMatch {
public:
    // One flag per place, with an extra row and column for the ends of both lists: 2 expected
    // entries and 3 log entries need 3 * 4 = 12 flags.
    SequenceMatch(const std::vector<std::string>& log, const CallSequence& expected)
        : log_(log), expected_(expected), failed_((expected.size() + 1) * (log.size() + 1), false) {}

    bool matches() { return from(0, 0); }

    // Valid only after matches() returned false. The end of the table is noted as a mismatch only
    // while log entries remain, so the first branch can index log_ at deepestLog_.
    std::string mismatch() const {
        std::ostringstream out;
        if (deepestExpected_ == expected_.size()) {
            out << "call " << deepestLog_ + 1 << " \"" << log_[deepestLog_]
                << "\" follows the end of the expected sequence";
        } else if (deepestLog_ == log_.size()) {
            out << "the log ends after " << log_.size() << " calls where "
                << expected_[deepestExpected_].text() << " (expected " << deepestExpected_ + 1
                << ") should come";
        } else {
            out << "call " << deepestLog_ + 1 << " is \"" << log_[deepestLog_] << "\" where "
                << expected_[deepestExpected_].text() << " (expected " << deepestExpected_ + 1
                << ") should come";
        }
        out << "\nexpected:";
        for (size_t i = 0; i < expected_.size(); ++i) out << "\n  " << i + 1 << ". " << expected_[i].text();
        out << "\nlog:";
        if (log_.empty()) out << " (empty)";
        for (size_t i = 0; i < log_.size(); ++i) out << "\n  " << i + 1 << ". " << log_[i];
        return out.str();
    }

private:
    bool from(size_t e, size_t l) {
        // With 3 log entries, expected 2 at log 1 is flag 2 * 4 + 1 = 9. Without these flags,
        // several gaps in one table would search the same places again and again.
        const size_t state = e * (log_.size() + 1) + l;
        if (failed_[state]) return false;
        if (attempt(e, l)) return true;
        failed_[state] = true;
        return false;
    }

    bool attempt(size_t e, size_t l) {
        if (e == expected_.size()) {
            if (l == log_.size()) return true;
            return noteMismatch(e, l);
        }
        const ExpectedCall& want = expected_[e];
        const bool fits = l < log_.size() && want.fits(log_[l]);
        switch (want.kind) {
        case ExpectedCall::Kind::call:
            if (fits) return from(e + 1, l + 1);
            return noteMismatch(e, l);
        // Taking the call is tried first; if the rest then fails, the entry is skipped and the
        // same log entry is offered to the next one.
        case ExpectedCall::Kind::optionalCall: return (fits && from(e + 1, l + 1)) || from(e + 1, l);
        case ExpectedCall::Kind::anyCalls:
            // Gaps are tried shortest first. The bound includes log_.size(), so a gap at the end
            // of the table can take the whole rest of the log.
            for (size_t next = l; next <= log_.size(); ++next)
                if (from(e + 1, next)) return true;
            return false;
        }
        return false;
    }

    bool noteMismatch(size_t e, size_t l) {
        // On equal log depth the later expected entry wins. For the log "B" against optional "A"
        // then "C", both are tried at call 1 and the report names "C", the entry that could not be
        // skipped.
        if (l > deepestLog_ || (l == deepestLog_ && e > deepestExpected_)) {
            deepestLog_ = l;
            deepestExpected_ = e;
        }
        return false;
    }

    const std::vector<std::string>& log_;
    const CallSequence& expected_;
    std::vector<bool> failed_;  // (expected, log) places already known not to lead to a match
    size_t deepestExpected_ = 0, deepestLog_ = 0;
};

}  // namespace

bool ExpectedCall::fits(const std::string& entry) const {
    // Only the first space splits: "QueryInterface IOleControl refused" has the arguments
    // "IOleControl refused". An expected name that itself contains a space therefore never fits.
    const size_t space = entry.find(' ');
    const std::string entryName = entry.substr(0, space);
    if (entryName != name) return false;
    if (!arguments) return true;
    // An entry without a space has empty arguments, so it fits an expected "" as well as an
    // expectation with none set.
    const std::string entryArguments = space == std::string::npos ? std::string() : entry.substr(space + 1);
    return entryArguments == *arguments;
}

std::string ExpectedCall::text() const {
    if (kind == Kind::anyCalls) return "(any calls)";
    std::string call = "\"" + name + (arguments && !arguments->empty() ? " " + *arguments : "") + "\"";
    if (!arguments) call += " with any arguments";
    return kind == Kind::optionalCall ? "optional " + call : call;
}

ExpectedCall Optional(ExpectedCall call) {
    call.kind = ExpectedCall::Kind::optionalCall;
    return call;
}

ExpectedCall AnyCalls() {
    ExpectedCall gap("");
    gap.kind = ExpectedCall::Kind::anyCalls;
    return gap;
}

std::string SequenceMismatch(const std::vector<std::string>& log, const CallSequence& expected) {
    SequenceMatch match(log, expected);
    return match.matches() ? std::string() : match.mismatch();
}

size_t CountOf(const std::vector<std::string>& log, const std::string& entry) {
    return size_t(std::count(log.begin(), log.end(), entry));
}

}  // namespace support
