/*
 * Stacks a page's blocks in one column and draws its text. The constructor does all the measuring:
 * it fixes the common width first, then walks the blocks downwards, giving each embed its
 * rectangle and each text its wrapped box. Paint only replays the stored boxes.
 */
#include "tools/pagehost/page_layout.h"

#include <algorithm>

namespace {

const LONG kMargin = 8;
// Text wraps at this width when no embed is wider.
const LONG kTextWidth = 624;
const UINT kTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

OwnedFont PageFont(int heading) {
    // Indexed by heading level, 0 being body text; the minus sign below asks for the height of the
    // characters rather than of the line cell.
    static const int heights[] = {16, 28, 24, 20, 18, 16, 16};
    // The default character set follows the ANSI code page, so Cyrillic pages draw as written.
    return OwnedFont(CreateFontA(-heights[heading], 0, 0, 0, heading ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                 FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
}

}  // namespace

PageLayout::PageLayout(const std::vector<PageBlock>& blocks, const std::vector<SIZE>& embedSizes)
    : embeds_(embedSizes.size()) {
    for (size_t level = 0; level < fonts_.size(); ++level) fonts_[level] = PageFont(int(level));
    bool hasText = false;
    LONG width = 0;
    // The width must be final before any text is measured, since it decides where lines wrap.
    for (const PageBlock& block : blocks) hasText = hasText || block.kind == PageBlock::kText;
    for (const SIZE& size : embedSizes) width = std::max(width, size.cx);
    if (hasText) width = std::max(width, kTextWidth);

    MemoryDC measure(CreateCompatibleDC(nullptr));
    LONG y = kMargin;
    for (const PageBlock& block : blocks) {
        if (block.kind == PageBlock::kEmbed) {
            const SIZE size = embedSizes[block.embed];
            // Stored under the embed's index, so EmbedRect follows the order of the tags.
            embeds_[block.embed] = {kMargin, y, kMargin + size.cx, y + size.cy};
            y += size.cy + kMargin;
            continue;
        }
        RECT box = {kMargin, y, kMargin + width, y};
        HGDIOBJ old = SelectObject(measure.get(), FontOf(block.heading));
        // DT_CALCRECT draws nothing and moves box.bottom to fit the wrapped text; Paint uses the
        // same fonts and flags so that lines break where they were measured.
        DrawTextA(measure.get(), block.text.c_str(), int(block.text.size()), &box, kTextFormat | DT_CALCRECT);
        SelectObject(measure.get(), old);
        texts_.push_back({box, block.heading, block.text});
        y = box.bottom + kMargin;
    }
    // y already includes the bottom margin: a lone 300 by 150 embed gives 316 by 166.
    client_ = {width + 2 * kMargin, std::max(y, kMargin)};
}

void PageLayout::Paint(HDC dc) const {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Selected here mainly to learn the caller's font, which is put back at the end.
    HGDIOBJ old = SelectObject(dc, FontOf(0));
    for (const TextBox& text : texts_) {
        SelectObject(dc, FontOf(text.heading));
        RECT box = text.rect;
        DrawTextA(dc, text.text.c_str(), int(text.text.size()), &box, kTextFormat);
    }
    SelectObject(dc, old);
}
