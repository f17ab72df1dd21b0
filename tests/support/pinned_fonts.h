// The fonts that every prefix of the project pins (cmake/pinned-fonts.reg, read as the tests'
// source of truth), and the family that the prefix's GDI really draws a font in, so that tests
// compare the two and derive sizes from the font that is there rather than assume one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace support {

struct PinnedFont {
    std::string face;    // the face a program asks for
    std::string family;  // the installed family the prefix draws it in
};

// The replacements of cmake/pinned-fonts.reg, in file order; empty when the file is unreadable.
std::vector<PinnedFont> PinnedFonts();

// The family named in the file of the font that GDI picks for font ("" for a font without a name
// table). GDI itself reports a replaced face under the name that was asked for.
std::string FamilyDrawnFor(HFONT font);

}  // namespace support
