// The page's top-level window: the page's text drawn in it, one child window per embed where
// the layout puts it, keyboard focus handed into the embeds, and pages that later starts of
// pagehost hand over. A Tab (Shift+Tab) key that reaches an embed window, as a plug-in hands
// it back when the focus leaves its last (first) tab stop, moves the focus into the next
// (previous) embed in page order, and past the last (first) one to the page window itself.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/handles.h"
#include "tools/pagehost/page_layout.h"

class PageWindow {
public:
    PageWindow();  // hidden until the first page is shown
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Sizes the window to the page, makes one embed window per embed of the layout and shows it.
    void ShowPage(const std::string& title, std::unique_ptr<PageLayout> layout);
    // Destroys the embed windows of the page shown; its plug-in instances must be gone first.
    void ClearEmbeds();

    HWND Embed(size_t index) const { return embeds_[index]; }
    POINT EmbedPosition(size_t index) const;

    // Dispatches messages for `milliseconds`, or until the user closes the window or a page is
    // handed over; answers that page's path, empty when none came.
    std::string Hold(DWORD milliseconds);
    // From now on pages handed over are refused, so that their starts open them themselves.
    void RefusePages() { refusingPages_ = true; }

private:
    static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EmbedProc(HWND embed, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Tab (backward: Shift+Tab) leaving `embed`; false for a window that is not an embed of the page.
    bool TabOutOf(HWND embed, bool backward);
    bool TakePage(const COPYDATASTRUCT& request);
    void FocusInto(HWND embed, bool atLastTabStop);
    HWND EmbedAt(POINT client) const;
    void Paint(HDC dc) const;

    OwnedWindow page_;
    std::unique_ptr<PageLayout> layout_;
    std::vector<HWND> embeds_;  // children of page_
    std::string handedOver_;
    bool holdEnds_ = false;
    bool closeRequested_ = false;
    bool refusingPages_ = false;
};

// Dispatches messages for `milliseconds` (only those already queued when 0); answers early
// when `stop` becomes true.
void PumpMessages(DWORD milliseconds, const bool* stop = nullptr);

// One report line per window inside `embed`, depth first in Z order: depth, class, text,
// size, position in the embed window and visibility; "empty" when there is none.
std::vector<std::string> DescribeEmbedContents(HWND embed);
