#include "search_host.h"

#include <ocidl.h>

#include "agentlink/mailbox_protocol.h"
#include "framework/core/comptr.h"

namespace search_test {

const CLSID kSearchPageClsid = {0x2E46102F, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};

namespace {

constexpr char kBase[] = "AntiVirus";

std::string LogPath(const agent_driver::TempFolder& root) { return root.PathOf("commands.log"); }

agent_driver::AgentSwitches WithReply(const std::string& areasReplyHex) {
    agent_driver::AgentSwitches switches;
    switches.areasReplyHex = areasReplyHex;
    return switches;
}

agent_driver::AgentSwitches WithLog(agent_driver::AgentSwitches switches, const std::string& log) {
    switches.commandLog = log;
    return switches;
}

}  // namespace

AgentOnBase::AgentOnBase(const std::string& areasReplyHex, bool logged)
    : AgentOnBase(WithReply(areasReplyHex), logged) {}

AgentOnBase::AgentOnBase(agent_driver::AgentSwitches switches) : AgentOnBase(std::move(switches), true) {}

AgentOnBase::AgentOnBase(agent_driver::AgentSwitches switches, bool logged)
    : log_(logged ? LogPath(root_) : std::string()), switches_(WithLog(std::move(switches), log_)) {
    agent_driver::EndRunningAgents();
    root_.MakeFolder(std::string(kBase) + "\\Docs");
    root_.MakeFolder(std::string(kBase) + "\\Mail");
    root_.MakeFolder("Library\\Books");
    registry_.Set("ENGINE", agent_driver::AgentExecutable());
    registry_.Set("DataRoot", root_.Path());
    registry_.Set("ActiveBase", kBase);
    registry_.Set("ResultsPage", root_.PathOf("results.htm"));
    agent_ = agent_driver::AgentProcess::Start();
}

std::vector<agent_driver::LoggedCommand> AgentOnBase::Commands(std::size_t count) const {
    return agent_driver::WaitForCommands(log_, count, count ? 10000 : 0).commands;
}

std::vector<agent_driver::LoggedCommand> AgentOnBase::CommandsBeforeNow(std::size_t expected) const {
    constexpr unsigned kSentinel = 9999;  // a command the agent logs as unknown
    PostMessageA(agent_.Window(), WM_COMMAND, kSentinel, 0);
    std::vector<agent_driver::LoggedCommand> commands = Commands(expected + 1);
    if (!commands.empty() && commands.back().identifier == kSentinel) commands.pop_back();
    return commands;
}

void AgentOnBase::SetQuery(unsigned char* mailbox, const std::string& query) const {
    WriteSearchQuery(mailbox, query);
    SendMessageA(agent_.Window(), WM_COMMAND, 102, 0);
}

NoAgent::NoAgent() {
    agent_driver::EndRunningAgents();
    registry_.RemoveKey();
}

HRESULT PutEnabled(IUnknown* control, bool enabled) {
    ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(control, IID_IDispatch);
    if (!dispatch) return E_NOINTERFACE;
    VARIANT value;
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = enabled ? VARIANT_TRUE : VARIANT_FALSE;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&value, &named, 1, 1};
    return dispatch->Invoke(DISPID_ENABLED, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                            nullptr);
}

ChangeAdvice::ChangeAdvice(IUnknown* control, IPropertyNotifySink* sink) {
    ComPtr<IConnectionPointContainer> points =
        QueryAs<IConnectionPointContainer>(control, IID_IConnectionPointContainer);
    result_ = points ? points->FindConnectionPoint(IID_IPropertyNotifySink, point_.put()) : E_NOINTERFACE;
    if (SUCCEEDED(result_)) result_ = point_->Advise(sink, &cookie_);
}

ChangeAdvice::~ChangeAdvice() {
    if (SUCCEEDED(result_)) point_->Unadvise(cookie_);
}

HWND FindQueryLine(HWND top) {
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (GetDlgCtrlID(child) == kQueryId && lstrcmpiA(className, "Edit") == 0) return child;
        if (HWND found = FindQueryLine(child)) return found;
    }
    return nullptr;
}

std::vector<std::string> AreaTexts(HWND areaList) {
    std::vector<std::string> texts;
    const int count = int(SendMessageA(areaList, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string text(size_t(SendMessageA(areaList, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
        text.resize(size_t(SendMessageA(areaList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
        texts.push_back(text);
    }
    return texts;
}

}  // namespace search_test
