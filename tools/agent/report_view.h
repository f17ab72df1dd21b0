// The agent's report for the person watching: a read-only multi-line edit that fills the agent's
// window, owned by a thread of its own, since Wine takes many times a command's answer to rewrite
// such an edit. Show hands a text over and returns at once; the thread writes the latest text it
// was handed, so texts handed over while it writes are written once. ShowNow writes before it
// returns, answering meanwhile what other threads send the caller's thread; apart from it and
// the view's end, nothing waits for the view's thread.
#pragma once

#include "framework/core/handles.h"
#include "tools/agent/agent_settings.h"

#include <windows.h>

#include <string>

class ReportView {
public:
    ReportView() = default;
    ~ReportView();  // ends the thread
    ReportView(const ReportView&) = delete;
    ReportView& operator=(const ReportView&) = delete;

    // Starts the thread, which makes the edit with the text over the parent's client area; false
    // when either fails. Before each text handed over by Show the thread passes the gate (an
    // event's name, or none).
    bool Create(HWND parent, const std::string& text, std::string writeGate);
    void Resize(int width, int height);
    void Show(const std::string& text);
    void ShowNow(const std::string& text);

private:
    static DWORD WINAPI Run(void* view);
    void WritePending();

    HWND m_parent = nullptr;
    std::string m_writeGate;
    std::string m_firstText;
    HWND m_edit = nullptr;
    KernelHandle m_created;
    KernelHandle m_thread;
    DWORD m_threadId = 0;
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::string m_pending;  // under the lock, with m_posted
    bool m_posted = false;  // a write is on its way to the thread
};
