// Where a page's text and embeds go in the page window, top to bottom in page order, and the
// drawing of its text: no HTML engine, only text blocks, headings and line breaks.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "framework/core/handles.h"
#include "tools/pagehost/page.h"

struct TextBox {
    RECT rect;    // in the page window's client area
    int heading;  // 0 for body text
    std::string text;
};

class PageLayout {
public:
    // Each embed keeps its own size; text wraps at the page's width.
    PageLayout(const std::vector<PageBlock>& blocks, const std::vector<SIZE>& embedSizes);
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    const std::vector<TextBox>& Texts() const { return texts_; }
    size_t EmbedCount() const { return embeds_.size(); }
    RECT EmbedRect(size_t index) const { return embeds_[index]; }
    SIZE ClientSize() const { return client_; }

    void Paint(HDC dc) const;

private:
    HFONT FontOf(int heading) const { return fonts_[size_t(heading)].get(); }

    std::array<OwnedFont, 7> fonts_;  // body text, then headings 1 to 6
    std::vector<TextBox> texts_;
    std::vector<RECT> embeds_;
    SIZE client_{};
};
