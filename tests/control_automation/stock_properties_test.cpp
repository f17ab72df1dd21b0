// Stock properties through the dispatch interface: Enabled asks the property-notification sinks
// and is refused when one denies; BackColor and Font tell the host; the font's own changes
// reach the host too.
#include <gtest/gtest.h>

#include <olectl.h>
#include "case_name.h"
#include "recording_sink.h"
#include "thing_fixture.h"

namespace {

using support::Hr;

class StockProperties : public ThingTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr(thing->GetConnectionPoint(IID_IPropertyNotifySink)
                         ->Advise(static_cast<IPropertyNotifySink*>(&sink), &cookie)),
                  Hr(S_OK));
    }
    void TearDown() override {
        EXPECT_EQ(Hr(thing->GetConnectionPoint(IID_IPropertyNotifySink)->Unadvise(cookie)), Hr(S_OK));
        ThingTest::TearDown();
    }

    RecordingSink sink{nullptr};
    DWORD cookie = 0;
};

TEST_F(StockProperties, GrantedEnabledPutChangesThenNotifies) {
    EXPECT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(false))), Hr(S_OK));
    EXPECT_EQ(Text(Get(DISPID_ENABLED).get()), "False");
    EXPECT_EQ(sink.log, (std::vector<std::string>{"RequestEdit(-514)", "Changed(-514)"}));
    EXPECT_EQ(thing->enabledChanges, 1);
    EXPECT_EQ(thing->modifications, 1);
}

struct DeniedCase {
    const char* name;
    bool withExcepInfo;
    HRESULT expected;
};

class DeniedEdit : public StockProperties, public ::testing::WithParamInterface<DeniedCase> {};

TEST_P(DeniedEdit, RefusesThePutAndChangesNothing) {
    sink.editAnswer = S_FALSE;
    EXCEPINFO info = {};
    EXPECT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(false), GetParam().withExcepInfo ? &info : nullptr)),
              Hr(GetParam().expected));
    if (GetParam().withExcepInfo) {
        EXPECT_EQ(Hr(info.scode), Hr(CTL_E_SETNOTPERMITTED));
    }
    EXPECT_EQ(Text(Get(DISPID_ENABLED).get()), "True");
    EXPECT_EQ(sink.log, std::vector<std::string>{"RequestEdit(-514)"});
    EXPECT_EQ(thing->enabledChanges, 0);
    EXPECT_EQ(thing->modifications, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeniedEdit,
                         ::testing::Values(DeniedCase{"InExceptionInfo", true, DISP_E_EXCEPTION},
                                           DeniedCase{"AsTheResult", false, CTL_E_SETNOTPERMITTED}),
                         support::CaseName());

TEST_F(StockProperties, PutOfTheHeldValueChangesNothing) {
    EXPECT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(true))), Hr(S_OK));
    EXPECT_EQ(Hr(Put(DISPID_BACKCOLOR, Variant::Long(LONG(thing->StockProperties().GetBackColor())))),
              Hr(S_OK));
    EXPECT_TRUE(sink.log.empty());
    EXPECT_EQ(thing->modifications, 0);
}

TEST_F(StockProperties, BackColorTellsTheHostAndTranslates) {
    EXPECT_EQ(Hr(Put(DISPID_BACKCOLOR, Variant::Long(LONG(0x80000000 | COLOR_BTNFACE)))), Hr(S_OK));
    EXPECT_EQ(thing->backColorChanges, 1);
    EXPECT_EQ(thing->StockProperties().TranslateBackColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Hr(Put(DISPID_BACKCOLOR, Variant::Long(0x00112233))), Hr(S_OK));
    EXPECT_EQ(thing->StockProperties().TranslateBackColor(), COLORREF(0x00112233));
    EXPECT_EQ(thing->backColorChanges, 2);
    EXPECT_TRUE(sink.log.empty());  // BackColor is not bindable
}

// Name, size and weight as the font reports them (the platform substitutes faces it lacks, so a
// test compares with a font made from the same description).
std::string FontSummary(IDispatch* dispatch) {
    auto font = QueryAs<IFont>(dispatch, IID_IFont);
    BSTR name = nullptr;
    CY size = {};
    SHORT weight = 0;
    if (!font || FAILED(font->get_Name(&name)) || FAILED(font->get_Size(&size)) ||
        FAILED(font->get_Weight(&weight)))
        return "no font";
    std::string text = std::string(CString(static_cast<const wchar_t*>(name))) + " " +
                       std::to_string(size.int64) + " " + std::to_string(weight);
    SysFreeString(name);
    return text;
}

std::string SummaryOf(const FONTDESC& desc) {
    ComPtr<IFontDisp> font;
    if (FAILED(OleCreateFontIndirect(const_cast<FONTDESC*>(&desc), IID_IFontDisp, font.put_void())))
        return "";
    return FontSummary(font.get());
}

TEST_F(StockProperties, FontIsTheDefaultDescriptionAndItsChangesReachTheHost) {
    Variant font = Get(DISPID_FONT);
    ASSERT_EQ(V_VT(font.get()), VT_DISPATCH);
    EXPECT_EQ(FontSummary(V_DISPATCH(font.get())), SummaryOf(CStockProperties::DefaultFontDesc()));
    auto held = QueryAs<IFont>(V_DISPATCH(font.get()), IID_IFont);
    CY size = {};
    size.int64 = 120000;
    EXPECT_EQ(Hr(held->put_Size(size)), Hr(S_OK));
    EXPECT_EQ(thing->fontChanges, 1);
}

TEST_F(StockProperties, PutFontHoldsACopyAndResetReturnsToTheDefault) {
    wchar_t face[] = L"Arial";
    FONTDESC desc = {sizeof(FONTDESC), face, {{120000, 0}}, FW_BOLD, DEFAULT_CHARSET, FALSE, FALSE, FALSE};
    ComPtr<IFontDisp> given;
    ASSERT_EQ(Hr(OleCreateFontIndirect(&desc, IID_IFontDisp, given.put_void())), Hr(S_OK));
    EXPECT_EQ(Hr(Put(DISPID_FONT, Variant::Dispatch(given.get()))), Hr(S_OK));
    EXPECT_EQ(thing->fontChanges, 1);
    Variant held = Get(DISPID_FONT);
    EXPECT_NE(V_DISPATCH(held.get()), static_cast<IDispatch*>(given.get()));
    EXPECT_EQ(FontSummary(V_DISPATCH(held.get())), SummaryOf(desc));
    thing->StockProperties().ResetFont();
    EXPECT_EQ(FontSummary(V_DISPATCH(Get(DISPID_FONT).get())),
              SummaryOf(CStockProperties::DefaultFontDesc()));
    EXPECT_NE(SummaryOf(desc), SummaryOf(CStockProperties::DefaultFontDesc()));
    EXPECT_EQ(thing->fontChanges, 1);
}

}  // namespace
