// The agent's main window: it answers the controls' commands over the mailbox, searches the
// active base and shows a person what happens.
#pragma once

#include "tools/agent/agent_settings.h"
#include "tools/agent/command_log.h"
#include "tools/agent/search_base.h"

#include <windows.h>

#include <string>
#include <vector>

class AgentWindow {
public:
    AgentWindow(AgentSettings settings, unsigned char* mailbox);

    // Registers the window class and creates the window; false when it cannot.
    bool Create(HINSTANCE instance, int show);
    HWND Handle() const { return m_hwnd; }
    // Sets the ready event now, or after the delay while the window keeps answering.
    void SignalReady(HANDLE readyEvent, unsigned delayMs);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCommand(unsigned identifier);
    void AnswerAreas();
    void SetArea();
    void Search();
    void AnswerQuery();
    void ShowDocuments(bool details);

    void Refresh();
    std::string Report() const;

    AgentSettings m_settings;
    unsigned char* m_mailbox;
    CommandLog m_log;
    SearchBase m_base;
    HWND m_hwnd = nullptr;
    HWND m_hwndText = nullptr;
    HANDLE m_readyEvent = nullptr;

    int m_area = 0;
    std::string m_query;
    std::vector<SearchHit> m_hits;
    std::string m_lastEvent;  // what the last command did, for the person watching
};
