/*
 * Reads the table of pinned fonts from a registry file and finds which family GDI really uses for
 * a font. FamilyDrawnFor selects the font into a memory DC, copies the font file's 'name' table
 * and lets FamilyInNameTable search it. A font without such a table gives an empty string.
 */
#include "pinned_fonts.h"

#include <fstream>
#include <regex>

#include "framework/core/handles.h"

namespace support {

std::vector<PinnedFont> PinnedFonts() {
    std::vector<PinnedFont> fonts;
    std::ifstream file(PINNED_FONTS_REG);
    // Only lines of the form "face"="family" match; key headers, blank lines and values of other
    // types are passed over.
    const std::regex value(R"re(^"([^"]+)"="([^"]+)"\s*$)re");
    std::string line;
    std::smatch match;
    while (std::getline(file, line))
        if (std::regex_match(line, match, value)) fonts.push_back({match[1], match[2]});
    return fonts;
}

namespace {

unsigned BigEndian16(const std::vector<unsigned char>& data, size_t at) {
    // A read past the end gives 0, so an empty table has a count of 0 and the search loop does not
    // run.
    return at + 2 <= data.size() ? unsigned(data[at] << 8 | data[at + 1]) : 0;
}

// The family (name 1) of a TrueType 'name' table, from a Windows Unicode or a Macintosh record.
std::string FamilyInNameTable(const std::vector<unsigned char>& table) {
    const unsigned count = BigEndian16(table, 2), strings = BigEndian16(table, 4);
    for (unsigned i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header: record 2 starts at 6 + 24 = 30.
        const size_t record = 6 + size_t(i) * 12;
        const unsigned platform = BigEndian16(table, record), nameId = BigEndian16(table, record + 6);
        const unsigned length = BigEndian16(table, record + 8), offset = BigEndian16(table, record + 10);
        const size_t begin = size_t(strings) + offset;
        // Bounds are checked before the text is touched, so a damaged record is skipped.
        if (nameId != 1 || begin + length > table.size()) continue;
        std::string family;
        if (platform == 3) {  // UTF-16, big-endian; the families pinned are plain ASCII
            // Keeps each pair's low byte: 00 4D 00 53 becomes "MS".
            for (size_t at = begin; at + 1 < begin + length; at += 2) family += char(table[at + 1]);
        } else if (platform == 1) {
            family.assign(table.begin() + long(begin), table.begin() + long(begin + length));
        } else {
            continue;
        }
        return family;
    }
    return {};
}

}  // namespace

std::string FamilyDrawnFor(HFONT font) {
    // The font file's own name table: GDI reports a replaced face under the name asked for.
    constexpr DWORD kNameTable = 'n' | 'a' << 8 | 'm' << 16 | 'e' << 24;
    MemoryDC dc(CreateCompatibleDC(nullptr));
    const HGDIOBJ previous = SelectObject(dc.get(), font);
    std::vector<unsigned char> table;
    // The call without a buffer only asks for the size.
    const DWORD size = GetFontData(dc.get(), kNameTable, 0, nullptr, 0);
    if (size != GDI_ERROR && size > 0) {
        table.resize(size);
        if (GetFontData(dc.get(), kNameTable, 0, table.data(), size) != size) table.clear();
    }
    // The font belongs to the caller and must leave the DC before the DC is deleted.
    SelectObject(dc.get(), previous);
    return FamilyInNameTable(table);
}

}  // namespace support
