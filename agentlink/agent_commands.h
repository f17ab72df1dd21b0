// What the module and the agent share: the agent's window class, its ready event, its
// registry key, and the WM_COMMAND identifiers (wParam, lParam 0) of the commands.
#pragma once

constexpr char kAgentWindowClass[] = "OVTarvikWnd_V1";
constexpr char kAgentEventName[] = "TARVIK_EVT";

constexpr char kAgentRegistryKey[] = "Software\\Orvanta\\Tarvik\\1.0";  // under HKEY_LOCAL_MACHINE
constexpr char kEngineValue[] = "ENGINE";
constexpr char kActiveBaseValue[] = "ActiveBase";

// Room for a registry string of the agent key, terminator included.
constexpr unsigned kAgentValueCapacity = 260;

// How long a control waits for the agent to answer a sent command (104, 107, 2002) before it
// takes the command as unanswered. A healthy agent answers these from memory in milliseconds;
// five seconds leave it room on a loaded machine and match the system's own rule that a thread
// which has not fetched a message for five seconds is hung (those sends then fail at once).
constexpr unsigned kAgentAnswerTimeoutMs = 5000;

// Posted: the query text, zero-terminated, is in the mailbox.
constexpr unsigned ID_AGENT_SEARCH = 102;
// Sent: the agent writes a SearchAreaList into the mailbox before returning.
constexpr unsigned ID_AGENT_GETAREAS = 104;
// Sent: the picked search-area index is a 32-bit integer at mailbox offset 0.
constexpr unsigned ID_AGENT_SETAREA = 107;
// Posted: a DocumentRequest is in the mailbox.
constexpr unsigned ID_AGENT_DOCUMENT = 2000;
constexpr unsigned ID_AGENT_DOCUMENT_STATE = 2001;
// Sent: the agent writes its current query, zero-terminated, into the mailbox before returning.
constexpr unsigned ID_AGENT_GETQUERY = 2002;
