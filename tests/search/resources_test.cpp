// TRESSEL.OCX's templates of the Search form (202) and its page (201) as the dialog manager
// reads them: styles, size, font and the items in tab order; and the registry keys that its
// self-registration writes for the two classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hresult_text.h"
#include "search_fixture.h"

namespace search_test {
namespace {

struct Item {
    int id;
    std::string className;
    std::string text;
    DWORD style;
    RECT rect;  // x, y, width, height in dialog units
};

struct Template {
    DWORD style = 0;
    int cx = 0, cy = 0;
    int pointSize = 0;
    std::string font;
    std::vector<Item> items;
};

std::string Narrow(const WORD*& at) {
    std::wstring wide;
    while (*at) wide += wchar_t(*at++);
    ++at;
    std::string text(wide.size() * 2 + 1, '\0');
    text.resize(size_t(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), int(text.size()),
                                           nullptr, nullptr)) -
                1);
    return text;
}

// A name or ordinal field of a template: the predefined classes by their atoms.
std::string NameOrAtom(const WORD*& at) {
    if (*at != 0xFFFF) return Narrow(at);
    const WORD atom = at[1];
    at += 2;
    switch (atom) {
    case 0x0080: return "BUTTON";
    case 0x0081: return "EDIT";
    case 0x0082: return "STATIC";
    case 0x0085: return "COMBOBOX";
    }
    return "#" + std::to_string(atom);
}

const WORD* AlignToDword(const WORD* at) {
    return reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(at) + 3) & ~UINT_PTR(3));
}

// A DIALOG template (not DIALOGEX) with a font.
Template Read(HMODULE module, int id) {
    Template read;
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    if (!resource) return read;
    auto* dialog = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, resource)));
    read.style = dialog->style;
    read.cx = dialog->cx;
    read.cy = dialog->cy;
    const WORD* at = reinterpret_cast<const WORD*>(dialog + 1);
    NameOrAtom(at);  // menu
    NameOrAtom(at);  // class
    Narrow(at);      // caption
    read.pointSize = *at++;
    read.font = Narrow(at);
    for (int i = 0; i < dialog->cdit; ++i) {
        at = AlignToDword(at);
        auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(at);
        at = reinterpret_cast<const WORD*>(item + 1);
        Item entry{short(item->id), "", "", item->style, {item->x, item->y, item->cx, item->cy}};
        entry.className = NameOrAtom(at);
        entry.text = NameOrAtom(at);
        at += 1 + (*at ? *at / 2 : 0);  // creation data
        read.items.push_back(entry);
    }
    return read;
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void ExpectItem(const Item& item, const Item& expected) {
    SCOPED_TRACE(expected.className + " " + std::to_string(expected.id));
    EXPECT_EQ(item.id, expected.id);
    EXPECT_EQ(item.className, expected.className);
    EXPECT_EQ(item.text, expected.text);
    EXPECT_EQ(item.style, expected.style) << std::hex << item.style;
    EXPECT_TRUE(item.rect == expected.rect);
}

class Resources : public SearchTest {};

TEST_F(Resources, TheSearchFormIsAChildDialogWithItsFourItemsInTabOrder) {
    const Template form = Read(registration_.module(), 202);
    EXPECT_EQ(form.style, 0x40000040u) << std::hex << form.style;
    EXPECT_EQ(form.cx, 790);
    EXPECT_EQ(form.cy, 38);
    EXPECT_EQ(form.pointSize, 8);
    EXPECT_EQ(form.font, "MS Sans Serif");
    ASSERT_EQ(form.items.size(), 4u);
    ExpectItem(form.items[0], {201, "EDIT", "", 0x50830080, {7, 16, 717, 15}});
    ExpectItem(form.items[1], {1, "BUTTON", "Search", 0x50010001, {733, 16, 50, 14}});
    ExpectItem(form.items[2], {203, "COMBOBOX", "", 0x40210003, {445, 19, 338, 76}});
    ExpectItem(form.items[3], {-1, "STATIC", "Search area:", 0x40020000, {7, 23, 43, 8}});
}

TEST_F(Resources, ThePageIsAChildDialogWithItsFixedText) {
    const Template page = Read(registration_.module(), 201);
    EXPECT_EQ(page.style, 0x40000040u) << std::hex << page.style;
    EXPECT_EQ(page.cx, 250);
    EXPECT_EQ(page.cy, 62);
    EXPECT_EQ(page.pointSize, 8);
    EXPECT_EQ(page.font, "MS Sans Serif");
    ASSERT_EQ(page.items.size(), 1u);
    ExpectItem(page.items[0],
               {-1,
                "STATIC",
                "TODO: Place controls to manipulate properties of Search Control on this dialog.",
                0x50020000,
                {7, 25, 229, 16}});
}

// A value of HKCR\key; "<missing>" when there is none.
std::string Value(const std::string& key, const char* name = nullptr) {
    char data[512] = {};
    DWORD size = sizeof data;
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return data;
}

const std::string kControlKey = "CLSID\\{2E46102E-386D-11D2-AA32-00409580A05E}";
const std::string kPageKey = "CLSID\\{2E46102F-386D-11D2-AA32-00409580A05E}";

TEST_F(Resources, RegistrationWritesTheControlsIdentity) {
    EXPECT_EQ(support::Hr(registration_.result()), support::Hr(S_OK));
    EXPECT_EQ(Value(kControlKey), "Search Control");
    EXPECT_EQ(Value(kControlKey + "\\ProgID"), "SEARCH.SearchCtrl.1");
    EXPECT_EQ(Value(kControlKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(kControlKey + "\\MiscStatus\\1"), "135569");
    EXPECT_EQ(Value(kControlKey + "\\TypeLib"), "{2E461027-386D-11D2-AA32-00409580A05E}");
    EXPECT_EQ(Value(kControlKey + "\\Version"), "1.0");
    const std::string bitmap = Value(kControlKey + "\\ToolboxBitmap32");
    EXPECT_EQ(bitmap.substr(bitmap.size() - 3), ", 2");
    EXPECT_EQ(Value("SEARCH.SearchCtrl.1\\CLSID"), "{2E46102E-386D-11D2-AA32-00409580A05E}");
}

TEST_F(Resources, RegistrationWritesThePagesIdentity) {
    EXPECT_EQ(Value(kPageKey), "Search Property Page");
    EXPECT_EQ(Value(kPageKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
}

}  // namespace
}  // namespace search_test
