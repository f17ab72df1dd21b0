// An instance that hosts a control, with the program's allocator running dry at every point
// from NPP_New to NPP_Destroy: no exception reaches the browser, and the instance still gives
// back its record, its attributes, its container and the control.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "npapi/npapi.h"
#include "plugin/np_entry.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"
#include "tests/plugin/allocation_probe.h"
#include "tests/plugin/counting_browser.h"

namespace {

// What one entry point answered, or -1 when an exception left it; the first entry point that
// let one out is kept, to be reported once memory is plentiful again.
template <class Call>
NPError Answer(const char* entryPoint, const char*& leftBy, Call call) {
    try {
        return call();
    } catch (...) {
        if (!leftBy) leftBy = entryPoint;
        return -1;
    }
}

class ExhaustedInstance : public testing::Test {
protected:
    void SetUp() override {
        m_plugin.size = sizeof(m_plugin);
        ASSERT_EQ(NP_GetEntryPoints(&m_plugin), NPERR_NO_ERROR);
        ASSERT_EQ(NP_Initialize(&m_host), NPERR_NO_ERROR);
        for (HWND& window : m_windows) {
            window = CreateWindowExA(0, "STATIC", "embed area", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
            ASSERT_NE(window, nullptr);
        }
        for (int i = 0; i < 2; ++i) m_structures[i].window = m_windows[i];
    }
    void TearDown() override {
        for (HWND window : m_windows) DestroyWindow(window);
        EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
    }

    // One instance of the control from NPP_New to NPP_Destroy, built in the first window and
    // rebuilt in the second, with `granted` allocations allowed (-1: no limit). Whether the
    // allocator refused any.
    bool Cycle(int granted) {
        fixtures::TestControlClass control(kClsid);
        EXPECT_EQ(control.registration(), S_OK);
        const std::string classId = fixtures::PageClassId(kClsid);
        char* names[] = {const_cast<char*>("classid"), const_cast<char*>("Caption")};
        char* values[] = {const_cast<char*>(classId.c_str()), const_cast<char*>("abc")};
        char mime[] = "application/x-oleobject";
        NPP_t instance = {};
        counting_browser::ResetCounts();
        bool refused = false;
        const char* leftBy = nullptr;
        NPError created, shown[2], destroyed;
        {
            // Nothing but the entry points runs while memory is short: a failed check allocates.
            allocation_probe::FailingAllocations limit(granted < 0 ? 1 << 30 : granted);
            created = Answer("NPP_New", leftBy, [&] {
                return m_plugin.newp(mime, &instance, NP_EMBED, 2, names, values, nullptr);
            });
            for (int i = 0; i < 2; ++i)
                shown[i] = Answer("NPP_SetWindow", leftBy,
                                  [&] { return m_plugin.setwindow(&instance, &m_structures[i]); });
            destroyed = Answer("NPP_Destroy", leftBy, [&] { return m_plugin.destroy(&instance, nullptr); });
            refused = limit.refusedAny();
        }
        EXPECT_EQ(leftBy, nullptr) << "an exception left " << leftBy;
        EXPECT_TRUE(created == NPERR_NO_ERROR || created == NPERR_OUT_OF_MEMORY_ERROR) << created;
        for (NPError answer : shown)
            EXPECT_TRUE(answer == NPERR_NO_ERROR || answer == NPERR_INVALID_INSTANCE_ERROR) << answer;
        EXPECT_EQ(destroyed, NPERR_NO_ERROR);
        EXPECT_EQ(instance.pdata, nullptr);
        EXPECT_EQ(counting_browser::LiveBlocks(), 0) << "the instance record is given back";
        EXPECT_EQ(counting_browser::Frees(), 1);
        for (HWND window : m_windows) EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr) << "no view is left";
        for (const auto& created : control.instances())
            EXPECT_EQ(created->refCount(), 0u) << "the container holds no reference on the control";
        return refused;
    }

    const CLSID kClsid = fixtures::TestControlClsid(0x4D);
    NPNetscapeFuncs m_host = counting_browser::Table();
    NPPluginFuncs m_plugin = {};
    HWND m_windows[2] = {};
    NPWindow m_structures[2] = {};
};

TEST_F(ExhaustedInstance, EveryAllocationFailingInTurnLeavesNothingBehind) {
    const fixtures::SafeForInitializingMark safe(kClsid);
    ASSERT_TRUE(SUCCEEDED(safe.result())) << std::hex << safe.result();
    // The first cycle makes what the framework keeps for the module's whole life.
    ASSERT_FALSE(Cycle(-1));
    bool exhausted = true;
    for (int granted = 0; exhausted; ++granted) {
        SCOPED_TRACE("allocations granted: " + std::to_string(granted));
        ASSERT_LT(granted, 20000) << "the cycle never completes";
        const long blocksBefore = allocation_probe::LiveBlocks();
        exhausted = Cycle(granted);
        ASSERT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
    }
}

}  // namespace
