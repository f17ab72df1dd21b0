// The page's data reaches a control only while its class is marked safe for it: the container
// keeps its answers for the process, and they follow the registry as a mark is made and taken
// away between two builds.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "container/item.h"
#include "plugin/attribute_map.h"
#include "plugin/instantiation.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"

namespace {

class SafetyAnswers : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_control.registration(), S_OK);
        m_window = CreateWindowExA(0, "STATIC", "embed area", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        m_attributes.Set("classid", fixtures::PageClassId(m_clsid));
        m_attributes.Set("Caption", "abc");
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Whether a build in the window made a control that loaded the tag's attributes.
    bool ControlLoadsThePage() {
        EmbeddedContainer* field = nullptr;
        const HRESULT built = BuildEmbeddedControl(m_window, m_attributes, &field);
        EXPECT_EQ(built, S_OK) << std::hex << built;
        const bool made = field && field->item;
        DestroyEmbeddedContainer(&field);
        const fixtures::TestControlInstance* last = m_control.last();
        EXPECT_EQ(made, last && last->called("IPersistPropertyBag::Load errorlog"));
        return made;
    }

    // Without IObjectSafety, only the category mark lets the page's data in.
    const CLSID m_clsid = fixtures::TestControlClsid(0x4E);
    fixtures::TestControlClass m_control{m_clsid};
    AttributeMap m_attributes;
    HWND m_window = nullptr;
};

TEST_F(SafetyAnswers, FollowTheCategoryMarkAsItIsMadeAndTakenAway) {
    EXPECT_FALSE(ControlLoadsThePage()) << "before the mark";
    {
        const fixtures::SafeForInitializingMark mark(m_clsid);
        ASSERT_EQ(mark.result(), S_OK) << std::hex << mark.result();
        EXPECT_TRUE(ControlLoadsThePage()) << "with the mark";
        EXPECT_TRUE(ControlLoadsThePage()) << "with the mark, a second time";
    }
    EXPECT_FALSE(ControlLoadsThePage()) << "after the mark";
}

}  // namespace
