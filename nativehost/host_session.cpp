#include "nativehost/host_session.h"

#include "agentlink/active_base_switch.h"
#include "agentlink/agent_commands.h"
#include "agentlink/agent_start.h"
#include "agentlink/controls_module.h"
#include "agentlink/find_agent.h"
#include "agentlink/mailbox_protocol.h"
#include "agentlink/shared_section.h"  // the exports' signatures
#include "nativehost/allowed_origins.h"
#include "nativehost/code_page.h"
#include "nativehost/framing.h"
#include "nativehost/json.h"

#include <cstdint>
#include <vector>

namespace {

constexpr double kLargestId = 9007199254740991.0;  // the largest integer a JavaScript number keeps

struct Refusal {
    const char* code;
    std::string message;
};

JsonValue ErrorAnswer(const Refusal& refusal) {
    JsonValue answer = JsonValue::Object();
    answer.Set("type", JsonValue::String("error"));
    answer.Set("error", JsonValue::String(refusal.code));
    answer.Set("message", JsonValue::String(refusal.message));
    return answer;
}

JsonValue TypedAnswer(const char* type, bool agent) {
    JsonValue answer = JsonValue::Object();
    answer.Set("type", JsonValue::String(type));
    answer.Set("agent", JsonValue::Boolean(agent));
    return answer;
}

std::string WithId(double id, const JsonValue& answer) {
    JsonValue framed = JsonValue::Object();
    framed.Set("id", JsonValue::Number(id));
    for (std::size_t i = 0; i < answer.names().size(); ++i) framed.Set(answer.names()[i], answer.items()[i]);
    return WriteJson(framed);
}

Refusal BadRequest(const std::string& why) {
    return {"bad-request", "The search controls sent a bad request: " + why + "."};
}

// A text member, in the code page, within its limit; a refusal otherwise.
bool TextMember(const JsonValue& request, const char* name, std::size_t limit, std::string& text,
                Refusal& refusal) {
    const JsonValue* member = request.Find(name);
    if (!member || !member->IsString()) {
        refusal = BadRequest(std::string("\"") + name + "\" is not a text");
        return false;
    }
    if (!Utf8ToAnsi(member->string(), text)) {
        refusal = {"code-page",
                   std::string("The ") + name +
                       " holds characters that the Orvanta Search Agent cannot take in this system's "
                       "code page."};
        return false;
    }
    if (text.size() > limit) {
        refusal = {"too-long",
                   std::string("The ") + name + " is longer than " + std::to_string(limit) + " bytes."};
        return false;
    }
    return true;
}

bool Int32Member(const JsonValue& request, const char* name, std::int32_t& value, Refusal& refusal) {
    const JsonValue* member = request.Find(name);
    if (!member || !member->IsIntegerIn(-2147483648.0, 2147483647.0)) {
        refusal = BadRequest(std::string("\"") + name + "\" is not a 32-bit integer");
        return false;
    }
    value = std::int32_t(member->number());
    return true;
}

// Whether the request's page may reach the agent.
bool PageAllowed(const JsonValue& request, Refusal& refusal) {
    const JsonValue* origin = request.Find("origin");
    if (!origin || !origin->IsString()) {
        refusal = BadRequest("\"origin\" is not a text");
        return false;
    }
    if (IsOriginAllowed(origin->string())) return true;
    refusal = {"not-allowed", "Pages from " + origin->string() + " may not use the Orvanta Search Agent."};
    return false;
}

// What the base switch tells its user, kept for the page while one switch runs.
std::vector<std::string>* g_switchReports = nullptr;

void KeepSwitchReport(const char* text) {
    if (g_switchReports) g_switchReports->push_back(text);
}

LoadedModule LoadRegisteredControls() {
    std::string path;
    return RegisteredControlsModule(path) ? LoadedModule(LoadLibraryA(path.c_str())) : LoadedModule();
}

}  // namespace

CHostSession::CHostSession() : m_mailboxModule(LoadRegisteredControls()) {
    if (m_mailboxModule) {
        auto getSharedDate = reinterpret_cast<GetSharedDateProc>(
            reinterpret_cast<void*>(GetProcAddress(m_mailboxModule.get(), "GetSharedDate")));
        void* mailbox = nullptr;
        if (getSharedDate) getSharedDate(&mailbox);
        m_mailbox = static_cast<unsigned char*>(mailbox);
    }
    // Empty until the agent has created the event; the discovery creates it then.
    m_readyEvent.reset(OpenEventA(EVENT_ALL_ACCESS, FALSE, kAgentEventName));
}

std::string CHostSession::AnswerOversized() const {
    return WithId(0, ErrorAnswer(BadRequest("the message is over " + std::to_string(kMaxRequestBytes / 1024) +
                                            " KiB")));
}

std::string CHostSession::Answer(std::string_view message) {
    JsonValue request;
    if (!ParseJson(message, request))
        return WithId(0, ErrorAnswer(BadRequest("the message is not JSON in UTF-8")));
    if (request.kind() != JsonValue::Kind::Object)
        return WithId(0, ErrorAnswer(BadRequest("the message is not an object")));
    const JsonValue* id = request.Find("id");
    if (!id || !id->IsIntegerIn(1, kLargestId))
        return WithId(0, ErrorAnswer(BadRequest("\"id\" is not a positive integer")));
    const JsonValue* type = request.Find("type");
    const std::string kind = type && type->IsString() ? type->string() : std::string();
    if (kind == "hello") {
        const JsonValue* version = request.Find("version");
        if (!version || !version->IsIntegerIn(1, kLargestId))
            return WithId(id->number(), ErrorAnswer(BadRequest("\"version\" is not a positive integer")));
        JsonValue answer = JsonValue::Object();
        answer.Set("type", JsonValue::String("hello"));
        answer.Set("version", JsonValue::Number(kProtocolVersion));
        return WithId(id->number(), answer);
    }
    if (kind != "start" && kind != "search" && kind != "document")
        return WithId(id->number(), ErrorAnswer(BadRequest("the type is not one the host knows")));
    Refusal refusal;
    if (!PageAllowed(request, refusal)) return WithId(id->number(), ErrorAnswer(refusal));
    if (kind == "start") return WithId(id->number(), Start(request));
    if (kind == "search") return WithId(id->number(), Search(request));
    return WithId(id->number(), Document(request));
}

bool CHostSession::FindAgent(HWND& agent, const char* base) {
    // Without the controls' mailbox no command could carry anything: the agent is not reached.
    if (!m_mailbox) return false;
    if (base) CActiveBaseSwitch(KeepSwitchReport).SwitchTo(base);
    return CAgentDiscovery(m_readyEvent).DiscoverAgent(agent);
}

JsonValue CHostSession::Start(const JsonValue& request) {
    Refusal refusal;
    std::string base;
    if (!TextMember(request, "base", kMaxBaseBytes, base, refusal)) return ErrorAnswer(refusal);
    std::vector<std::string> reports;
    g_switchReports = &reports;
    HWND agent = nullptr;
    const bool found = FindAgent(agent, base.c_str());
    g_switchReports = nullptr;
    SearchAreas areas;
    std::string query;
    bool readable = true;
    try {
        // After a failed switch the control goes on with the agent it finds, and so does the host.
        if (found && RequestSearchAreas(agent, m_mailbox, areas))
            RequestCurrentQuery(agent, m_mailbox, query);
    } catch (...) {
        readable = false;
    }
    if (!reports.empty()) {
        std::string text;
        for (const std::string& report : reports) text += (text.empty() ? "" : "\n") + AnsiToUtf8(report);
        return ErrorAnswer({"base-switch", text});
    }
    // An answer that does not read comes from an agent of another version.
    if (!readable) return ErrorAnswer({"incompatible", kVersionMismatchText});
    if (!found) return TypedAnswer("started", false);
    JsonValue answer = TypedAnswer("started", true);
    JsonValue names = JsonValue::Array();
    for (const std::string& name : areas.names) names.Append(JsonValue::String(AnsiToUtf8(name)));
    answer.Set("areas", names);
    answer.Set("area", JsonValue::Number(areas.current));
    answer.Set("query", JsonValue::String(AnsiToUtf8(query)));
    return answer;
}

JsonValue CHostSession::Search(const JsonValue& request) {
    Refusal refusal;
    std::string query;
    if (!TextMember(request, "query", kMaxQueryBytes, query, refusal)) return ErrorAnswer(refusal);
    // The page shows "Empty query string!" itself and sends nothing.
    if (query.empty()) return ErrorAnswer(BadRequest("the query is empty"));
    HWND agent = nullptr;
    if (!FindAgent(agent, nullptr)) return TypedAnswer("searched", false);
    WriteSearchQuery(m_mailbox, query);
    PostMessageA(agent, WM_COMMAND, ID_AGENT_SEARCH, 0);
    return TypedAnswer("searched", true);
}

JsonValue CHostSession::Document(const JsonValue& request) {
    Refusal refusal;
    std::int32_t document = 0, area = 0;
    std::string query;
    if (!Int32Member(request, "document", document, refusal) ||
        !Int32Member(request, "area", area, refusal) ||
        !TextMember(request, "query", kMaxDocumentQueryBytes, query, refusal))
        return ErrorAnswer(refusal);
    const JsonValue* state = request.Find("state");
    if (!state || !state->IsBoolean()) return ErrorAnswer(BadRequest("\"state\" is not true or false"));
    // A link without a document does nothing, as the Hyperlink control does.
    constexpr std::int32_t kNoDocument = -1;
    HWND agent = nullptr;
    if (document == kNoDocument || !FindAgent(agent, nullptr)) return TypedAnswer("document", false);
    try {
        WriteDocumentRequest(m_mailbox, {area, {{document, query}}});
    } catch (...) {
        return ErrorAnswer({"incompatible", kVersionMismatchText});
    }
    PostMessageA(agent, WM_COMMAND, state->boolean() ? ID_AGENT_DOCUMENT_STATE : ID_AGENT_DOCUMENT, 0);
    return TypedAnswer("document", true);
}
