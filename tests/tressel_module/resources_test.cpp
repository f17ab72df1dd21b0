// The resources of the built TRESSEL.OCX as the system and containers read them: the Russian
// string table, the toolbox bitmaps, the pointing-hand cursor and the version block.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "framework/core/handles.h"
#include "tressel_files.h"

using namespace tressel_module;

namespace {

const WORD kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);

class ModuleResourcesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(module) << "TRESSEL.OCX cannot be loaded: error " << GetLastError(); }

    // The resource's bytes in the given language, empty when it has none.
    std::vector<BYTE> Resource(LPCSTR type, LPCSTR name, WORD language = kRussian) const {
        HRSRC found = FindResourceExA(module.get(), type, name, language);
        if (!found) return {};
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module.get(), found)));
        return std::vector<BYTE>(data, data + SizeofResource(module.get(), found));
    }

    // As data: the module's start would count this process in the section that all processes share.
    LoadedModule module{LoadLibraryExA(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)};
};

// A string table block holds 16 counted UTF-16 strings; string n is entry n % 16 of block n / 16 + 1.
std::wstring StringOfBlock(const std::vector<BYTE>& block, UINT id) {
    const WCHAR* entry = reinterpret_cast<const WCHAR*>(block.data());
    const WCHAR* end = entry + block.size() / sizeof(WCHAR);
    for (UINT index = 0; index < id % 16 && entry < end; ++index) entry += 1 + *entry;
    return entry < end ? std::wstring(entry + 1, *entry) : L"(missing)";
}

struct StringEntry {
    UINT id;
    const char* text;
};

class StringTableTest : public ModuleResourcesTest, public testing::WithParamInterface<StringEntry> {};

TEST_P(StringTableTest, EntryIsRussianWithItsText) {
    const UINT id = GetParam().id;
    const std::vector<BYTE> block = Resource(RT_STRING, MAKEINTRESOURCEA(id / 16 + 1));
    ASSERT_FALSE(block.empty()) << "no Russian string block for " << id;
    const std::string text = GetParam().text;
    EXPECT_EQ(StringOfBlock(block, id), std::wstring(text.begin(), text.end()));
    char loaded[256] = {};
    EXPECT_EQ(LoadStringA(module.get(), id, loaded, sizeof(loaded)), static_cast<int>(text.size()));
    EXPECT_STREQ(loaded, text.c_str());
    EXPECT_TRUE(
        Resource(RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))
            .empty())
        << "the module's strings are Russian only";
}

INSTANTIATE_TEST_SUITE_P(Module, StringTableTest,
                         testing::Values(StringEntry{1, "Hyperlink Control"},
                                         StringEntry{2, "Hyperlink Property Page"},
                                         StringEntry{3, "Search Control"},
                                         StringEntry{4, "Search Property Page"}, StringEntry{200, "General"},
                                         StringEntry{201, "General"}),
                         [](const auto& info) { return "String" + std::to_string(info.param.id); });

class ToolboxBitmapTest : public ModuleResourcesTest, public testing::WithParamInterface<int> {};

TEST_P(ToolboxBitmapTest, Is16By15In16Colours) {
    const std::vector<BYTE> bitmap = Resource(RT_BITMAP, MAKEINTRESOURCEA(GetParam()));
    ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.data());
    EXPECT_EQ(header->biWidth, 16);
    EXPECT_EQ(header->biHeight, 15);
    EXPECT_EQ(header->biPlanes, 1);
    EXPECT_EQ(header->biBitCount, 4);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_TRUE(header->biClrUsed == 16 || header->biClrUsed == 0) << header->biClrUsed;

    OwnedBitmap loaded(LoadBitmapA(module.get(), MAKEINTRESOURCEA(GetParam())));
    ASSERT_TRUE(loaded);
    BITMAP described = {};
    ASSERT_TRUE(GetObjectA(loaded.get(), sizeof(described), &described));
    EXPECT_EQ(described.bmWidth, 16);
    EXPECT_EQ(described.bmHeight, 15);
}

INSTANTIATE_TEST_SUITE_P(Controls, ToolboxBitmapTest, testing::Values(1, 2),
                         [](const auto& info) { return "Bitmap" + std::to_string(info.param); });

// Bit (x, y) of a monochrome bitmap's rows as GetBitmapBits gives them, top row first.
bool MaskBit(const std::vector<BYTE>& bits, int stride, int x, int y) {
    return (bits[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

TEST_F(ModuleResourcesTest, PointingHandIsA32By32MonochromeCursorWithItsHotSpotOnTheFingertip) {
    EXPECT_FALSE(Resource(RT_GROUP_CURSOR, MAKEINTRESOURCEA(201)).empty()) << "no Russian cursor 201";
    HCURSOR hand = LoadCursorA(module.get(), MAKEINTRESOURCEA(201));
    ASSERT_NE(hand, nullptr) << GetLastError();
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    OwnedBitmap mask(info.hbmMask), colour(info.hbmColor);
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 6u);
    EXPECT_EQ(info.yHotspot, 2u);
    EXPECT_FALSE(colour) << "a monochrome cursor has no colour bitmap";
    BITMAP described = {};
    ASSERT_TRUE(GetObjectA(mask.get(), sizeof(described), &described));
    // The AND mask above the XOR mask.
    EXPECT_EQ(described.bmWidth, 32);
    EXPECT_EQ(described.bmHeight, 64);
    EXPECT_EQ(described.bmBitsPixel, 1);
    std::vector<BYTE> bits(described.bmWidthBytes * described.bmHeight);
    ASSERT_EQ(GetBitmapBits(mask.get(), static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    const int stride = described.bmWidthBytes;
    EXPECT_FALSE(MaskBit(bits, stride, 6, 2)) << "the hot spot is drawn";
    EXPECT_FALSE(MaskBit(bits, stride, 6, 32 + 2)) << "the hot spot is black";
    EXPECT_TRUE(MaskBit(bits, stride, 0, 0)) << "the corner shows what lies beneath";
}

class VersionBlock {
public:
    explicit VersionBlock(const std::string& path) {
        DWORD handle = 0;
        m_data.resize(GetFileVersionInfoSizeA(path.c_str(), &handle));
        if (!m_data.empty() &&
            !GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(m_data.size()), m_data.data()))
            m_data.clear();
    }
    bool Valid() const { return !m_data.empty(); }
    template <class T>
    const T* Value(const std::string& path, UINT* length = nullptr) const {
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueA(m_data.data(), path.c_str(), &value, &size)) return nullptr;
        if (length) *length = size;
        return static_cast<const T*>(value);
    }

private:
    std::vector<BYTE> m_data;
};

TEST(ModuleVersion, FileIs1_0_1_2OfProduct1_0_0_2InUsEnglishUnicode) {
    VersionBlock version(ModulePath());
    ASSERT_TRUE(version.Valid()) << GetLastError();
    const auto* fixed = version.Value<VS_FIXEDFILEINFO>("\\");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010002u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    UINT length = 0;
    const auto* translation = version.Value<WORD>("\\VarFileInfo\\Translation", &length);
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);
}

struct VersionString {
    const char* name;
    const char* value;
};

class VersionStringTest : public testing::TestWithParam<VersionString> {};

TEST_P(VersionStringTest, HasItsValue) {
    VersionBlock version(ModulePath());
    ASSERT_TRUE(version.Valid()) << GetLastError();
    const char* value = version.Value<char>(std::string("\\StringFileInfo\\040904B0\\") + GetParam().name);
    ASSERT_NE(value, nullptr) << GetParam().name;
    EXPECT_STREQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Module, VersionStringTest,
                         testing::Values(VersionString{"CompanyName", "Orvanta"},
                                         VersionString{"FileDescription", "Hyperlink ActiveX Control Module"},
                                         VersionString{"FileVersion", "1, 0, 1, 2"},
                                         VersionString{"InternalName", "TRESSEL.OCX"},
                                         VersionString{"OriginalFilename", "TRESSEL.OCX"},
                                         VersionString{"ProductName", "Hyperlink ActiveX Control Module"},
                                         VersionString{"ProductVersion", "1, 0, 0, 2"}),
                         support::CaseName());

}  // namespace
