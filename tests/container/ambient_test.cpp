// Ambient properties as controls see them: through the site's IDispatch and in quick
// activation, with the plug-in's plain document and with a document whose table is built.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "container/ambient_property.h"
#include "container_harness.h"
#include "framework/core/variant.h"

using namespace container_test;

namespace {

// A result slot pre-filled with the marker, so that a refusal shows it was left alone.
Variant MarkedResult() { return Variant::Long(Marker<LONG>()); }
// Checks both type and value, since a refusal that cleared the result to VT_EMPTY would also be a
// change.
bool Untouched(const Variant& result) {
    return V_VT(result.get()) == VT_I4 && V_I4(result.get()) == Marker<LONG>();
}

// Reads a property without arguments. The result pointer is passed through as given, so a test can
// also hand in null.
HRESULT Get(IDispatch* ambient, DISPID dispid, VARIANT* result) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return ambient->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result,
                           nullptr, nullptr);
}

// A control on the given document, with the ambient interface it got from its site.
class Ambients : public ContainerTest {
protected:
    // The table has to be built before the item is created, because the control takes part in
    // quick activation then and is handed the ambient values. A failed assertion leaves only this
    // method, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Create(bool buildTable, TestControlConfig config = {}) {
        if (buildTable) {
            ASSERT_TRUE(host().doc().OnNewDocument());
        }
        item = CreateItem(0x801, config);
        ASSERT_TRUE(item);
        ambient = SiteInterface<IDispatch>(*control().last(), IID_IDispatch);
        ASSERT_TRUE(ambient);
    }
    void TearDown() override {
        // Gives up the test's reference to the site before the base class takes the container
        // down.
        ambient.reset();
        ContainerTest::TearDown();
    }

    CTestContainer98Item* item = nullptr;
    ComPtr<IDispatch> ambient;
};

TEST_F(Ambients, PlainDocumentAnswersOnlyDisplayAsDefaultWhichFollowsTheDefaultButton) {
    TestControlConfig config;
    // Without this bit the control does not count as a button, and Tab would not make it the
    // default one.
    config.miscStatus |= OLEMISC_ACTSLIKEBUTTON;
    ASSERT_NO_FATAL_FAILURE(Create(false, config));

    for (DISPID dispid : {DISPID_AMBIENT_USERMODE, DISPID_AMBIENT_BACKCOLOR, DISPID_AMBIENT_FONT,
                          DISPID_AMBIENT_LOCALEID, DISPID_AMBIENT_SUPPORTSMNEMONICS}) {
        Variant result = MarkedResult();
        HRESULT hr = Get(ambient.get(), dispid, result.get());
        EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << dispid << " " << Hr(hr);
        // A refused property must also leave the caller's result as it was.
        EXPECT_TRUE(Untouched(result)) << dispid;
    }
    LPOLESTR name = const_cast<LPOLESTR>(L"UserMode");
    DISPID id = Marker<DISPID>();
    HRESULT hr = ambient->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME) << Hr(hr);
    // Unlike a refused Invoke, a failed name lookup does write its output: the marker is replaced
    // by DISPID_UNKNOWN.
    EXPECT_EQ(id, DISPID_UNKNOWN);

    Variant before = MarkedResult();
    hr = Get(ambient.get(), DISPID_AMBIENT_DISPLAYASDEFAULT, before.get());
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(V_VT(before.get()), VT_BOOL);
    EXPECT_EQ(V_BOOL(before.get()), VARIANT_FALSE);

    // Tab makes a control that acts like a button the default button.
    host().view().m_bRouteMessages = TRUE;
    host().send(WM_KEYDOWN, VK_TAB);
    // Routing is on for this one key only, so nothing sent later in the test takes that path.
    host().view().m_bRouteMessages = FALSE;
    Variant after = MarkedResult();
    hr = Get(ambient.get(), DISPID_AMBIENT_DISPLAYASDEFAULT, after.get());
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(V_VT(after.get()), VT_BOOL);
    EXPECT_EQ(V_BOOL(after.get()), VARIANT_TRUE);
    // -713 is DISPID_AMBIENT_DISPLAYASDEFAULT. The control is told of the change and does not have
    // to ask for the value again by itself.
    EXPECT_TRUE(control().last()->called("IOleControl::OnAmbientPropertyChange -713"));
}

// The check is a std::function because some rows capture values read from the system.
struct Row {
    const char* name;
    DISPID dispid;
    std::function<void(const VARIANT&)> check;
};

void IsBool(const VARIANT& v, VARIANT_BOOL expected) {
    // The type is asserted before the value is read, since a VARIANT is a union and another member
    // would give a meaningless number. The same order is kept in the checks below.
    ASSERT_EQ(V_VT(&v), VT_BOOL);
    // Compares the raw value: VARIANT_TRUE is -1, so a TRUE stored as 1 would fail.
    EXPECT_EQ(V_BOOL(&v), expected);
}
void IsLong(const VARIANT& v, LONG expected) {
    ASSERT_EQ(V_VT(&v), VT_I4);
    EXPECT_EQ(V_I4(&v), expected);
}
void IsEmptyText(const VARIANT& v) {
    ASSERT_EQ(V_VT(&v), VT_BSTR);
    // SysStringLen also gives 0 for a null string, so null has to be ruled out separately.
    ASSERT_NE(V_BSTR(&v), nullptr);
    EXPECT_EQ(SysStringLen(V_BSTR(&v)), 0u);
}
// The properties by which two fonts are compared. The size is the raw 64-bit value of a CY, in
// ten-thousandths of a point.
struct FontLook {
    std::wstring face;
    LONGLONG size;
    SHORT weight, charset;
    BOOL italic, underline, strikethrough;
    bool operator==(const FontLook& o) const {
        return face == o.face && size == o.size && weight == o.weight && charset == o.charset &&
               italic == o.italic && underline == o.underline && strikethrough == o.strikethrough;
    }
};

FontLook LookOf(IFont* font) {
    FontLook look{};
    BSTR face = nullptr;
    CY size = {};
    font->get_Name(&face);
    font->get_Size(&size);
    font->get_Weight(&look.weight);
    font->get_Charset(&look.charset);
    font->get_Italic(&look.italic);
    font->get_Underline(&look.underline);
    font->get_Strikethrough(&look.strikethrough);
    look.face = face ? face : L"";
    look.size = size.int64;
    // The caller owns the string from get_Name. It is freed only after its text has been copied
    // into the result; freeing null is allowed.
    SysFreeString(face);
    return look;
}

// The font looks as the platform makes "MS Sans Serif", 8 points, weight 700 (it may
// substitute the face and round the size to whole pixels).
void IsAmbientFont(const VARIANT& v) {
    ASSERT_EQ(V_VT(&v), VT_DISPATCH);
    ASSERT_NE(V_DISPATCH(&v), nullptr);
    ComPtr<IFont> font;
    HRESULT hr = V_DISPATCH(&v)->QueryInterface(IID_IFont, font.put_void());
    ASSERT_EQ(hr, S_OK) << Hr(hr);

    FONTDESC desc = {
        sizeof(FONTDESC), const_cast<LPOLESTR>(L"MS Sans Serif"), {}, 700, 0, FALSE, FALSE, FALSE};
    // CY counts in ten-thousandths, so 8 points are 8 * 10000 = 80000.
    desc.cySize.int64 = 80000;
    ComPtr<IFont> reference;
    // The reference is made by the same platform call, so any face substitution or size rounding
    // affects it in the same way as the expected font.
    hr = OleCreateFontIndirect(&desc, IID_IFont, reference.put_void());
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    const FontLook look = LookOf(font.get());
    EXPECT_TRUE(look == LookOf(reference.get()));
    // Checked against the number as well, because the comparison alone would pass if both fonts
    // had lost the weight.
    EXPECT_EQ(look.weight, 700);
    BOOL bold = FALSE;
    EXPECT_EQ(font->get_Bold(&bold), S_OK);
    EXPECT_TRUE(bold);
}

// The rows of a built table, with what each answers on this system.
std::vector<Row> BuiltRows() {
    // Read from the system on each call and captured by value in the rows. The casts to LONG match
    // the VT_I4 in which the table holds colours and the locale.
    const LONG window = LONG(GetSysColor(COLOR_WINDOW)), text = LONG(GetSysColor(COLOR_WINDOWTEXT));
    const LONG locale = LONG(GetUserDefaultLCID());
    return {
        {"UserMode", DISPID_AMBIENT_USERMODE, [](const VARIANT& v) { IsBool(v, VARIANT_FALSE); }},
        {"UIDead", DISPID_AMBIENT_UIDEAD, [](const VARIANT& v) { IsBool(v, VARIANT_FALSE); }},
        {"ShowHatching", DISPID_AMBIENT_SHOWHATCHING, [](const VARIANT& v) { IsBool(v, VARIANT_FALSE); }},
        {"ShowGrabHandles", DISPID_AMBIENT_SHOWGRABHANDLES,
         [](const VARIANT& v) { IsBool(v, VARIANT_FALSE); }},
        {"TextAlign", DISPID_AMBIENT_TEXTALIGN,
         [](const VARIANT& v) {
             // The one row that holds a 16-bit number, so it has its own check instead of IsLong.
             ASSERT_EQ(V_VT(&v), VT_I2);
             EXPECT_EQ(V_I2(&v), 0);
         }},
        {"BackColor", DISPID_AMBIENT_BACKCOLOR, [window](const VARIANT& v) { IsLong(v, window); }},
        {"Font", DISPID_AMBIENT_FONT, IsAmbientFont},
        {"ForeColor", DISPID_AMBIENT_FORECOLOR, [text](const VARIANT& v) { IsLong(v, text); }},
        {"ScaleUnits", DISPID_AMBIENT_SCALEUNITS, IsEmptyText},
        {"DisplayName", DISPID_AMBIENT_DISPLAYNAME, IsEmptyText},
        {"LocaleID", DISPID_AMBIENT_LOCALEID, [locale](const VARIANT& v) { IsLong(v, locale); }},
        {"MessageReflect", DISPID_AMBIENT_MESSAGEREFLECT, [](const VARIANT& v) { IsBool(v, VARIANT_FALSE); }},
        {"SupportsMnemonics", DISPID_AMBIENT_SUPPORTSMNEMONICS,
         [](const VARIANT& v) { IsBool(v, VARIANT_TRUE); }},
    };
}

TEST_F(Ambients, BuiltTableAnswersEveryRowByNameAndByDispid) {
    ASSERT_NO_FATAL_FAILURE(Create(true));
    for (const Row& row : BuiltRows()) {
        SCOPED_TRACE(row.name);
        // Widens the name character by character, which is enough because the row names are plain
        // ASCII.
        const std::wstring wide(row.name, row.name + strlen(row.name));
        LPOLESTR name = const_cast<LPOLESTR>(wide.c_str());
        DISPID id = Marker<DISPID>();
        HRESULT hr = ambient->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
        EXPECT_EQ(hr, S_OK) << Hr(hr);
        EXPECT_EQ(id, row.dispid);

        Variant result = MarkedResult();
        hr = Get(ambient.get(), row.dispid, result.get());
        EXPECT_EQ(hr, S_OK) << Hr(hr);
        row.check(*result.get());
    }
    // A property that is not in the table, even with the table built.
    Variant appearance = MarkedResult();
    HRESULT hr = Get(ambient.get(), DISPID_AMBIENT_APPEARANCE, appearance.get());
    EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << Hr(hr);
    // A built table does not change how a missing property is refused: the result stays untouched,
    // as with the plain document.
    EXPECT_TRUE(Untouched(appearance));
}

TEST_F(Ambients, QuickActivationCarriesTheBuiltTable) {
    ASSERT_NO_FATAL_FAILURE(Create(true));
    // Quick activation is recorded only if it took place, so this is asserted before the value is
    // dereferenced.
    ASSERT_TRUE(control().last()->quickActivateSeen().has_value());
    const fixtures::QuickActivateSeen& seen = *control().last()->quickActivateSeen();
    // Equality, not a bit test: UserMode, UIDead, ShowHatching, ShowGrabHandles and MessageReflect
    // are FALSE in the table and must add no bit.
    EXPECT_EQ(seen.ambientFlags, DWORD(QACONTAINER_SUPPORTSMNEMONICS));  // the one TRUE flag of the table
    EXPECT_EQ(seen.foreColor, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(seen.backColor, GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(seen.font);
    EXPECT_EQ(seen.lcid, GetUserDefaultLCID());
    // The table has no row for the appearance, so the field stays 0.
    EXPECT_EQ(seen.appearance, 0u);
}

// The ids are the expected outputs, one for each name and in the same order.
struct NamesCase {
    const char* name;
    std::vector<const wchar_t*> names;
    HRESULT expected;
    std::vector<DISPID> ids;
};

class AmbientNames : public Ambients, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(AmbientNames, MatchWholeNamesCaseSensitiveAndNoNamedArguments) {
    ASSERT_NO_FATAL_FAILURE(Create(true));
    const NamesCase& p = GetParam();
    std::vector<LPOLESTR> names;
    for (const wchar_t* n : p.names) names.push_back(const_cast<LPOLESTR>(n));
    // Every slot starts as the marker, so the comparison below also shows that each one was
    // written, even for names that are unknown.
    std::vector<DISPID> ids(names.size(), Marker<DISPID>());
    HRESULT hr =
        ambient->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), LOCALE_USER_DEFAULT, ids.data());
    EXPECT_EQ(hr, p.expected) << Hr(hr);
    EXPECT_EQ(ids, p.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, AmbientNames,
    ::testing::Values(NamesCase{"Exact", {L"UserMode"}, S_OK, {DISPID_AMBIENT_USERMODE}},
                      NamesCase{"OtherCase", {L"usermode"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
                      NamesCase{"Prefix", {L"User"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
                      NamesCase{"Empty", {L""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
                      NamesCase{"KnownThenArgument",
                                {L"UserMode", L"Value"},
                                DISP_E_UNKNOWNNAME,
                                {DISPID_AMBIENT_USERMODE, DISPID_UNKNOWN}},
                      NamesCase{"UnknownThenKnown",
                                {L"Nothing", L"BackColor"},
                                DISP_E_UNKNOWNNAME,
                                {DISPID_UNKNOWN, DISPID_UNKNOWN}}),
    support::CaseName());

TEST_F(Ambients, ArgumentChecksLeaveTheOutputsAlone) {
    ASSERT_NO_FATAL_FAILURE(Create(true));
    LPOLESTR name = const_cast<LPOLESTR>(L"UserMode");
    DISPID id = Marker<DISPID>();
    // The calls are made while this array is being filled, one after the other; the loop below
    // only compares their answers.
    const struct {
        const char* what;
        HRESULT got, expected;
    } answers[] = {
        {"interface identifier", ambient->GetIDsOfNames(IID_IDispatch, &name, 1, 0, &id), E_INVALIDARG},
        {"no names", ambient->GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_INVALIDARG},
        {"no count", ambient->GetIDsOfNames(IID_NULL, &name, 0, 0, &id), E_INVALIDARG},
        {"no identifiers", ambient->GetIDsOfNames(IID_NULL, &name, 1, 0, nullptr), E_POINTER},
        {"no result", Get(ambient.get(), DISPID_AMBIENT_USERMODE, nullptr), E_POINTER},
        {"no result for DisplayAsDefault", Get(ambient.get(), DISPID_AMBIENT_DISPLAYASDEFAULT, nullptr),
         E_POINTER},
        {"no count output", ambient->GetTypeInfoCount(nullptr), E_POINTER},
    };
    for (const auto& answer : answers)
        EXPECT_EQ(answer.got, answer.expected) << answer.what << " " << Hr(answer.got);
    // The one id was offered to several of the refused calls, so this single check covers them
    // all.
    EXPECT_EQ(id, Marker<DISPID>());

    ITypeInfo* info = Marker<ITypeInfo*>();
    HRESULT hr = ambient->GetTypeInfo(0, 0, &info);
    EXPECT_EQ(hr, E_NOTIMPL) << Hr(hr);
    // This refusal does clear its output, so a caller is never left with a stray pointer.
    EXPECT_EQ(info, nullptr);
}

class AmbientTable : public ContainerTest {};

TEST_F(AmbientTable, DeletingTheContentsGivesUpTheFontAndEveryRecord) {
    // A document of the test's own, so the table can be built again and emptied without touching
    // the one the harness holds.
    CTestContainer98Doc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const CAmbientProperty* font = doc.LookupAmbient(DISPID_AMBIENT_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), CString("Font"));
    EXPECT_TRUE(font->IsEnabled());
    IDispatch* dispatch = V_DISPATCH(&font->GetValue());
    ASSERT_NE(dispatch, nullptr);
    // The extra reference keeps the font alive after the table drops it, so the count that Release
    // returns can be read.
    dispatch->AddRef();

    // A second build replaces the font; the first one is then held only here.
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.LookupAmbientByName(L"UserMode")->GetDispid(), DISPID_AMBIENT_USERMODE);
    // Zero means the test held the last reference: the second build has released the first font.
    EXPECT_EQ(dispatch->Release(), 0u);

    // Looked up again, because the second build made a new font.
    dispatch = V_DISPATCH(&doc.LookupAmbient(DISPID_AMBIENT_FONT)->GetValue());
    dispatch->AddRef();
    doc.DeleteContents();
    // The same proof for DeleteContents, which has to release the font without a new table taking
    // its place.
    EXPECT_EQ(dispatch->Release(), 0u);
    for (const Row& row : BuiltRows()) {
        const std::wstring wide(row.name, row.name + strlen(row.name));
        // Both ways of lookup have to miss for every row, so neither still leads to an old record.
        EXPECT_EQ(doc.LookupAmbient(row.dispid), nullptr) << row.name;
        EXPECT_EQ(doc.LookupAmbientByName(wide.c_str()), nullptr) << row.name;
    }
}

}  // namespace
