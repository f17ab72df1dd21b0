// The agent's main window: it answers the controls' commands over the mailbox, searches the
// active base and shows a person what happened, once the commands pause.
#pragma once

#include "tools/agent/agent_settings.h"
#include "tools/agent/command_log.h"
#include "tools/agent/report_view.h"
#include "tools/agent/search_base.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class AgentWindow {
public:
    // mailboxLine says which module's mailbox the agent uses.
    AgentWindow(AgentSettings settings, std::string mailboxLine, unsigned char* mailbox);

    // Registers the window class and creates the window; false when it cannot.
    bool Create(HINSTANCE instance, int show);
    HWND Handle() const { return m_hwnd; }
    // Sets the ready event now, or after the delay while the window keeps answering.
    void SignalReady(HANDLE readyEvent, unsigned delayMs);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    using HitsByQuery = std::map<std::string, std::vector<SearchHit>>;

    void OnCommand(unsigned identifier);
    // The identifier of the next command waiting in the queue, if any.
    std::optional<unsigned> QueuedCommand() const;
    void AnswerAreas();
    void SetArea(const unsigned char* received);
    void Search(const unsigned char* received, bool replaced);
    void AnswerQuery();
    void ShowDocuments(const unsigned char* received, bool details);
    const std::vector<SearchHit>& HitsOf(int area, const std::string& query, HitsByQuery& found) const;

    // The report as it is now, or once the commands pause for the report delay.
    void Refresh();
    void RefreshLater();
    std::string Report() const;

    AgentSettings m_settings;
    std::string m_mailboxLine;
    unsigned char* m_mailbox;
    CommandLog m_log;
    SearchBase m_base;
    HWND m_hwnd = nullptr;
    ReportView m_report;
    HANDLE m_readyEvent = nullptr;

    int m_area = 0;
    std::string m_query;
    std::vector<SearchHit> m_hits;
    std::string m_lastEvent;  // what the last command did, for the person watching
    unsigned long m_commandsHandled = 0;
    unsigned long m_searchesAsked = 0;
    unsigned long m_searchesRun = 0;
};
