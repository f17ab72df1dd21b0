// The control's property page in the system's property frame, and the registration the module
// writes for the control and the page.
#include <gtest/gtest.h>

#include <olectl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/handles.h"
#include "classes_key.h"
#include "hresult_text.h"
#include "hyperlink_host.h"
#include "property_frame_catcher.h"

using support::ClassesValue;
using support::Hr;
using support::KeyExists;

namespace hyperlink_test {
namespace {

constexpr char kPageText[] =
    "TODO: Place controls to manipulate properties of Hyperlink Control on this dialog.";

std::string ClsidText(const CLSID& clsid) {
    wchar_t wide[40] = {};
    StringFromGUID2(clsid, wide, 40);
    char narrow[40] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

class PropertyPage : public HyperlinkTest {
protected:
    fixtures::PropertyFrameView ShowProperties() {
        HRESULT hr = E_FAIL;
        const fixtures::PropertyFrameView view = fixtures::CatchPropertyFrame([&] {
            hr = object_->DoVerb(OLEIVERB_PROPERTIES, nullptr, site_.get(), 0, host_.get(), &kPosition);
        });
        EXPECT_EQ(Hr(hr), Hr(S_OK));
        return view;
    }
};

TEST_F(PropertyPage, TheControlListsItsOnePage) {
    Load({});
    ComPtr<ISpecifyPropertyPages> pages =
        QueryAs<ISpecifyPropertyPages>(object_.get(), IID_ISpecifyPropertyPages);
    ASSERT_TRUE(pages);
    CAUUID list = {};
    ASSERT_EQ(Hr(pages->GetPages(&list)), Hr(S_OK));
    ASSERT_EQ(list.cElems, 1u);
    EXPECT_TRUE(IsEqualCLSID(list.pElems[0], kPropPageClsid));
    CoTaskMemFree(list.pElems);
}

TEST_F(PropertyPage, ThePropertiesVerbShowsTheFixedTextAndApplyingItChangesNothing) {
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"7"}, {L"Query", L"abc"}});
    Activate();
    const fixtures::PropertyFrameView view = ShowProperties();
    EXPECT_NE(std::find(view.texts.begin(), view.texts.end(), kPageText), view.texts.end());

    ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(object_.get(), IID_IPersistStreamInit);
    ASSERT_TRUE(persist);
    EXPECT_EQ(Hr(persist->IsDirty()), Hr(S_FALSE)) << "OK applied a page that binds nothing";
    Variant value;
    ASSERT_EQ(Hr(Get(1, value)), Hr(S_OK));
    EXPECT_STREQ(V_BSTR(value.get()), L"Report");
    ASSERT_EQ(Hr(Get(3, value)), Hr(S_OK));
    EXPECT_EQ(V_I4(value.get()), 7);
}

TEST_F(PropertyPage, ThePageIsCaptionedGeneral) {
    Load({});
    Activate();
    EXPECT_EQ(ShowProperties().tabs, std::vector<std::string>{"General"});
}

TEST_F(HyperlinkTest, TheModuleRegistersTheControlAndItsPageAndRemovesThem) {
    ASSERT_EQ(Hr(registration_.result()), Hr(S_OK));
    char path[MAX_PATH] = {};
    GetModuleFileNameA(registration_.module(), path, MAX_PATH);
    const std::string control = "CLSID\\" + ClsidText(kHyperlinkClsid);
    EXPECT_EQ(ClassesValue(control), "Hyperlink Control");
    EXPECT_EQ(ClassesValue(control + "\\InprocServer32"), path);
    EXPECT_EQ(ClassesValue(control + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ClassesValue(control + "\\ProgID"), "HYPERLINK.HyperlinkCtrl.1");
    EXPECT_TRUE(KeyExists(control + "\\Control"));
    EXPECT_EQ(ClassesValue(control + "\\MiscStatus\\1"), std::to_string(0x21191));
    EXPECT_EQ(ClassesValue(control + "\\ToolboxBitmap32"), std::string(path) + ", 1");
    EXPECT_EQ(ClassesValue(control + "\\TypeLib"), "{2E461027-386D-11D2-AA32-00409580A05E}");
    EXPECT_EQ(ClassesValue(control + "\\Version"), "1.0");
    EXPECT_EQ(ClassesValue("HYPERLINK.HyperlinkCtrl.1\\CLSID"), ClsidText(kHyperlinkClsid));
    const std::string page = "CLSID\\" + ClsidText(kPropPageClsid);
    EXPECT_EQ(ClassesValue(page), "Hyperlink Property Page");
    EXPECT_EQ(ClassesValue(page + "\\InprocServer32"), path);

    ASSERT_EQ(Hr(registration_.Call("DllUnregisterServer")), Hr(S_OK));
    EXPECT_FALSE(KeyExists(control));
    EXPECT_FALSE(KeyExists(page));
    EXPECT_FALSE(KeyExists("HYPERLINK.HyperlinkCtrl.1"));
    // The prefix as the test found it.
    EXPECT_EQ(Hr(registration_.Call("DllRegisterServer")), Hr(S_OK));
}

}  // namespace
}  // namespace hyperlink_test
