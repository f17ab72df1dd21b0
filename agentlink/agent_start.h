// What a Search form asks the agent when it comes up, for every client that starts a query box:
// the search areas (104), then the current query (2002), each a bounded send with its answer read
// from the mailbox. The version message is what such a client shows when an answer does not read.
#pragma once

#include "agentlink/mailbox_protocol.h"

#include <windows.h>

#include <string>

constexpr char kVersionMismatchText[] =
    "Incompatible version of \"TRESSEL.OCX\" used.\nRestart Orvanta Search Agent and try again";
constexpr char kAgentCaption[] = "Orvanta Search Agent";

// Sends a command whose answer the agent writes into the mailbox before it returns. False when
// the agent did not answer in time: it may still be writing, so nothing is read from it.
bool SendAgentCommand(HWND agent, unsigned command);

// Clears the mailbox, sends 104 and reads the list. False when the agent did not answer; throws
// CException_HRESULT on an answer that does not read.
bool RequestSearchAreas(HWND agent, unsigned char* mailbox, SearchAreas& areas);

// Clears the mailbox, sends 2002 and reads the query (empty: the agent has none). False when the
// agent did not answer.
bool RequestCurrentQuery(HWND agent, unsigned char* mailbox, std::string& query);
