// The page's top-level window and one child window per embed, laid out in page order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/core/handles.h"

class PageWindow {
public:
    // Embeds are stacked top to bottom with a margin, each of the given size.
    PageWindow(const std::string& title, const std::vector<SIZE>& embedSizes);
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    HWND Embed(size_t index) const { return embeds_[index]; }
    POINT EmbedPosition(size_t index) const { return positions_[index]; }

    // Dispatches messages for `milliseconds`, or until the user closes the page window.
    void Hold(DWORD milliseconds);

private:
    static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    OwnedWindow page_;
    std::vector<HWND> embeds_;  // children of page_, destroyed with it
    std::vector<POINT> positions_;
    bool closeRequested_ = false;
};

// Dispatches messages for `milliseconds` (only those already queued when 0); answers early
// when `stop` becomes true.
void PumpMessages(DWORD milliseconds, const bool* stop = nullptr);

// One report line per window inside `embed`, depth first in Z order: depth, class, text,
// size, position in the embed window and visibility; "empty" when there is none.
std::vector<std::string> DescribeEmbedContents(HWND embed);
