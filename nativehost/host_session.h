// One connection of the extension: every request answered once, with the Search and Hyperlink
// controls' own steps towards the agent (the Active Base switch, the discovery and start, 104 and
// 2002, 102, 2000 and 2001) over the mailbox of the registered TRESSEL.OCX. A request that is
// malformed, over a limit, not allowed for its page, or holds a text the ANSI code page cannot
// carry is answered with an error and reaches nothing of the agent. Members a request does not
// use are ignored, so that a later extension may add some.
#pragma once

#include "framework/core/handles.h"

#include <string>
#include <string_view>

class JsonValue;

class CHostSession {
public:
    static constexpr int kProtocolVersion = 1;
    // The longest base, query and document request query, in bytes of the code page.
    static constexpr std::size_t kMaxBaseBytes = 259;
    static constexpr std::size_t kMaxQueryBytes = 2047;
    static constexpr std::size_t kMaxDocumentQueryBytes = 1008;

    CHostSession();

    // The answer to one message's bytes.
    std::string Answer(std::string_view message);
    // The answer to a message that was over the size cap (its id is unknown: 0).
    std::string AnswerOversized() const;

private:
    JsonValue Start(const JsonValue& request);
    JsonValue Search(const JsonValue& request);
    JsonValue Document(const JsonValue& request);
    // FindAgent as the controls call it: the switch first when a base is given.
    bool FindAgent(HWND& agent, const char* base);

    LoadedModule m_mailboxModule;  // TRESSEL.OCX, whose shared section holds the mailbox
    unsigned char* m_mailbox = nullptr;
    KernelHandle m_readyEvent;
};
