// What the Search control's tests and benchmark share: the control's and its page's class
// identifiers and the form's child identifiers, the substitute agent on a base of its own (or no
// agent at all), the stock Enabled put as a script puts it, the message pump, and the windows of a
// hosted Search form: its query line and the texts of its area list.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "messages.h"
#include "waits.h"
#include "window_text.h"
#include "tests/fixtures/agent_driver.h"
#include "tressel_type_library.h"

namespace search_test {

// The Search control, as the type library declares it, and its page {2E46102F-...}.
inline constexpr const CLSID& kSearchClsid = __uuidof(Search);
extern const CLSID kSearchPageClsid;
constexpr char kSearchClassText[] = "2E46102E-386D-11D2-AA32-00409580A05E";  // as a page's classid
constexpr OLE_COLOR kNavy = RGB(0, 0, 128);
constexpr int kQueryId = 201;
constexpr int kSearchButtonId = 1;
constexpr int kAreaListId = 203;

// The agent on the base "AntiVirus" of a data root of its own with the areas Docs and Mail
// (beside the base "Library" with the area Books), found through the agent key's "ENGINE",
// logging every command it handles, as does every agent started while the object lives.
class AgentOnBase {
public:
    // reply: hexadecimal bytes the agent answers 104 with instead of its areas (none: its areas);
    // logged: whether the agent logs the commands it handles.
    explicit AgentOnBase(const std::string& areasReplyHex = "", bool logged = true);
    // The agent with these test switches; its log is the object's.
    explicit AgentOnBase(agent_driver::AgentSwitches switches);
    // The agent with these test switches, logging the commands it handles or not.
    AgentOnBase(agent_driver::AgentSwitches switches, bool logged);

    bool running() const { return static_cast<bool>(agent_); }
    HWND Window() const { return agent_.Window(); }
    // The commands handled so far, waiting until there are at least count.
    std::vector<agent_driver::LoggedCommand> Commands(std::size_t count = 0) const;
    // The commands handled before a sentinel command posted now (posted commands arrive in order),
    // waiting for the expected count and the sentinel; the sentinel is not among them.
    std::vector<agent_driver::LoggedCommand> CommandsBeforeNow(std::size_t expected) const;
    agent_driver::CommandLogContents Log() const { return agent_driver::ReadCommandLog(log_); }
    // Sets the agent's current query as a search from a control would.
    void SetQuery(unsigned char* mailbox, const std::string& query) const;

private:
    agent_driver::TempFolder root_;
    agent_driver::AgentRegistryGuard registry_;
    std::string log_;
    agent_driver::ScopedAgentSwitches switches_;
    agent_driver::AgentProcess agent_;
};

// No agent running and none that can be started: the agent key is gone while the object lives.
class NoAgent {
public:
    NoAgent();

private:
    agent_driver::AgentRegistryGuard registry_;
};

// Puts the stock Enabled through the control's IDispatch, as a script does.
HRESULT PutEnabled(IUnknown* control, bool enabled);
// The container's side of the control's property notifications: sink is told of every put
// through the control's IPropertyNotifySink connection point for as long as the object lives.
class ChangeAdvice {
public:
    ChangeAdvice(IUnknown* control, IPropertyNotifySink* sink);
    ~ChangeAdvice();
    HRESULT result() const { return result_; }

private:
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    HRESULT result_ = E_FAIL;
};

using support::PumpMessages;
using support::PumpUntil;
using support::TextOf;

// The Search form's query line somewhere below a window; null when there is none.
HWND FindQueryLine(HWND top);
// The texts of the area list, in list order.
std::vector<std::string> AreaTexts(HWND areaList);

}  // namespace search_test
