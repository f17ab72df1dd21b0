// Turns a picture drawn as character art into the file that a resource script names: a
// 16-colour bitmap (.bmp) or a monochrome cursor (.cur). Built for the build machine, not for
// Windows, and run while building: pixel_art PICTURE.art OUTPUT
//
// The art file: lines starting with ';' are comments; then "bitmap WIDTH HEIGHT" or
// "cursor WIDTH HEIGHT", for a cursor "hotspot X Y", and then HEIGHT rows of WIDTH characters,
// the top row first.
//   bitmap pixels, the 16 colours of the standard palette in its order:
//     k black  r maroon  g green  y olive  b navy  m purple  c teal  . silver
//     d grey   R red     G lime   Y yellow B blue  M fuchsia C aqua w white
//   cursor pixels: '.' shows what lies beneath, '#' black, 'o' white.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PaletteEntry {
    char key;
    std::uint8_t red, green, blue;
};

constexpr PaletteEntry kStandardPalette[16] = {
    {'k', 0x00, 0x00, 0x00}, {'r', 0x80, 0x00, 0x00}, {'g', 0x00, 0x80, 0x00}, {'y', 0x80, 0x80, 0x00},
    {'b', 0x00, 0x00, 0x80}, {'m', 0x80, 0x00, 0x80}, {'c', 0x00, 0x80, 0x80}, {'.', 0xC0, 0xC0, 0xC0},
    {'d', 0x80, 0x80, 0x80}, {'R', 0xFF, 0x00, 0x00}, {'G', 0x00, 0xFF, 0x00}, {'Y', 0xFF, 0xFF, 0x00},
    {'B', 0x00, 0x00, 0xFF}, {'M', 0xFF, 0x00, 0xFF}, {'C', 0x00, 0xFF, 0xFF}, {'w', 0xFF, 0xFF, 0xFF}};

struct Picture {
    std::string kind;  // "bitmap" or "cursor"
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    std::vector<std::string> rows;  // top row first
};

class Bytes {
public:
    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value) {
        U8(value & 0xFF);
        U8(value >> 8);
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

Picture ReadPicture(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, "cannot be read");
    Picture picture;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (picture.kind.empty()) {
            std::istringstream fields(line);
            fields >> picture.kind >> picture.width >> picture.height;
            if ((picture.kind != "bitmap" && picture.kind != "cursor") || picture.width <= 0 ||
                picture.height <= 0)
                Fail(where, "expected \"bitmap WIDTH HEIGHT\" or \"cursor WIDTH HEIGHT\"");
            continue;
        }
        if (line.rfind("hotspot ", 0) == 0) {
            std::istringstream fields(line.substr(8));
            fields >> picture.hotspotX >> picture.hotspotY;
            continue;
        }
        if (static_cast<int>(line.size()) != picture.width)
            Fail(where,
                 "a row of " + std::to_string(line.size()) + " pixels, not " + std::to_string(picture.width));
        picture.rows.push_back(line);
    }
    if (static_cast<int>(picture.rows.size()) != picture.height)
        Fail(path, std::to_string(picture.rows.size()) + " rows, not " + std::to_string(picture.height));
    if (picture.hotspotX < 0 || picture.hotspotX >= picture.width || picture.hotspotY < 0 ||
        picture.hotspotY >= picture.height)
        Fail(path, "the hot spot lies outside the picture");
    return picture;
}

int PaletteIndex(char key, const std::string& path) {
    for (int index = 0; index < 16; ++index)
        if (kStandardPalette[index].key == key) return index;
    Fail(path, std::string("no colour for '") + key + "'");
}

// Rows of a device-independent bitmap run bottom-up, each padded to four bytes.
int RowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

void InfoHeader(Bytes& out, int width, int height, int bitsPerPixel, int imageBytes, int colours) {
    out.U32(40);
    out.U32(width);
    out.U32(height);
    out.U16(1);
    out.U16(bitsPerPixel);
    out.U32(0);  // uncompressed
    out.U32(imageBytes);
    out.U32(0);
    out.U32(0);
    out.U32(colours);
    out.U32(0);
}

Bytes Bitmap(const Picture& picture, const std::string& path) {
    const int rowBytes = RowBytes(picture.width, 4);
    const int imageBytes = rowBytes * picture.height;
    const int pixelsOffset = 14 + 40 + 16 * 4;
    Bytes out;
    out.U8('B');
    out.U8('M');
    out.U32(pixelsOffset + imageBytes);
    out.U32(0);
    out.U32(pixelsOffset);
    InfoHeader(out, picture.width, picture.height, 4, imageBytes, 16);
    for (const PaletteEntry& entry : kStandardPalette) {
        out.U8(entry.blue);
        out.U8(entry.green);
        out.U8(entry.red);
        out.U8(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < picture.width; ++x)
            row[x / 2] |= PaletteIndex(picture.rows[y][x], path) << (x % 2 ? 0 : 4);
        for (std::uint8_t byte : row) out.U8(byte);
    }
    return out;
}

// A cursor pixel is drawn through two masks: AND keeps what lies beneath, XOR then flips it.
void CursorMask(Bytes& out, const Picture& picture, const std::string& path, bool xorMask) {
    const int rowBytes = RowBytes(picture.width, 1);
    for (int y = picture.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < picture.width; ++x) {
            const char key = picture.rows[y][x];
            if (key != '.' && key != '#' && key != 'o')
                Fail(path, std::string("no cursor pixel '") + key + "'");
            const bool set = xorMask ? key == 'o' : key == '.';
            if (set) row[x / 8] |= 0x80 >> (x % 8);
        }
        for (std::uint8_t byte : row) out.U8(byte);
    }
}

Bytes Cursor(const Picture& picture, const std::string& path) {
    const int maskBytes = RowBytes(picture.width, 1) * picture.height;
    const int imageBytes = 40 + 2 * 4 + 2 * maskBytes;
    Bytes out;
    out.U16(0);
    out.U16(2);  // a cursor file
    out.U16(1);  // one image
    out.U8(static_cast<std::uint8_t>(picture.width));
    out.U8(static_cast<std::uint8_t>(picture.height));
    out.U8(0);
    out.U8(0);
    out.U16(picture.hotspotX);
    out.U16(picture.hotspotY);
    out.U32(imageBytes);
    out.U32(6 + 16);
    // The image's height counts both masks.
    InfoHeader(out, picture.width, 2 * picture.height, 1, 2 * maskBytes, 2);
    out.U32(0x00000000);
    out.U32(0x00FFFFFF);
    CursorMask(out, picture, path, true);
    CursorMask(out, picture, path, false);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixel_art PICTURE.art OUTPUT\n");
        return 2;
    }
    const Picture picture = ReadPicture(argv[1]);
    const Bytes bytes = picture.kind == "bitmap" ? Bitmap(picture, argv[1]) : Cursor(picture, argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.Data().data()), static_cast<std::streamsize>(bytes.Size()));
    if (!out) Fail(argv[2], "cannot be written");
    return 0;
}
