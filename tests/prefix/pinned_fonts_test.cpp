// The prefix draws the faces that the controls, the tools and Wine's own windows ask for in the
// families that cmake/pinned-fonts.reg pins, whatever other fonts the machine has, so forms laid
// out in dialog units come out the same size everywhere. Every prefix of the project is made by
// one script; this program runs in the suite's prefix, the installer tests' and the end-to-end
// cases'.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/handles.h"
#include "pinned_fonts.h"

namespace {

bool IsPinnedFamily(const std::vector<support::PinnedFont>& pinned, const std::string& family) {
    return std::any_of(pinned.begin(), pinned.end(), [&](const auto& font) { return font.family == family; });
}

bool IsPinnedFace(const std::vector<support::PinnedFont>& pinned, const std::string& face) {
    return std::any_of(pinned.begin(), pinned.end(), [&](const auto& font) { return font.face == face; });
}

TEST(PinnedFonts, TheFacesOfTheFormsAndTheLinkArePinned) {
    const auto pinned = support::PinnedFonts();
    EXPECT_TRUE(IsPinnedFace(pinned, "MS Sans Serif")) << "the dialog templates' face";
    EXPECT_TRUE(IsPinnedFace(pinned, "Arial")) << "the link font's face";
}

TEST(PinnedFonts, EachPinnedFaceIsDrawnInItsFamilyInEveryCharacterSet) {
    const auto pinned = support::PinnedFonts();
    ASSERT_FALSE(pinned.empty()) << "no replacements read from cmake/pinned-fonts.reg";
    for (const auto& font : pinned) {
        for (BYTE charset : {DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET}) {
            OwnedFont logical(CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
            EXPECT_EQ(support::FamilyDrawnFor(logical.get()), font.family)
                << font.face << " in character set " << int(charset);
        }
    }
}

TEST(PinnedFonts, TheSystemsOwnFontsAreDrawnInAPinnedFamily) {
    const auto pinned = support::PinnedFonts();
    struct Stock {
        const char* name;
        int object;
    };
    for (const Stock& stock : {Stock{"DEFAULT_GUI_FONT", DEFAULT_GUI_FONT}, Stock{"SYSTEM_FONT", SYSTEM_FONT},
                               Stock{"ANSI_VAR_FONT", ANSI_VAR_FONT}}) {
        const std::string family = support::FamilyDrawnFor(static_cast<HFONT>(GetStockObject(stock.object)));
        EXPECT_TRUE(IsPinnedFamily(pinned, family)) << stock.name << " is drawn in " << family;
    }
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    OwnedFont message(CreateFontIndirectA(&metrics.lfMessageFont));
    const std::string family = support::FamilyDrawnFor(message.get());
    EXPECT_TRUE(IsPinnedFamily(pinned, family))
        << "the message boxes' font " << metrics.lfMessageFont.lfFaceName << " is drawn in " << family;
}

}  // namespace
