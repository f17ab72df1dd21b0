// NPOVAX.dll's stage clock: when the environment names a file mapping as the library loads, one
// embed built and torn down counts one call in every stage of the mapping's table; without the
// name the table stays empty.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "case_name.h"
#include "container/stage_clock.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "tests/fixtures/fake_browser.h"
#include "test_control.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;

namespace {

struct ClockCase {
    const char* name;
    bool named;  // the mapping's name is in the environment when the library loads
    LONG callsPerStage;
};

class StageClock : public testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override {
        m_mapping.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(StageTotals), m_name.c_str()));
        ASSERT_TRUE(m_mapping);
        m_view.reset(MapViewOfFile(m_mapping.get(), FILE_MAP_READ, 0, 0, sizeof(StageTotals)));
        ASSERT_TRUE(m_view);
        if (GetParam().named) {
            ASSERT_TRUE(SetEnvironmentVariableA(kStageClockVariable, m_name.c_str()));
        }
    }
    void TearDown() override { SetEnvironmentVariableA(kStageClockVariable, nullptr); }
    const StageTotals& totals() const { return *static_cast<const StageTotals*>(m_view.get()); }

    const std::string m_name = "stage clock test " + std::to_string(GetCurrentProcessId());
    KernelHandle m_mapping;
    MappedView m_view;
};

TEST_P(StageClock, OneEmbedCountsOneCallInEveryStageOfANamedTable) {
    FakeBrowser browser("NPOVAX.dll");  // loaded once the environment is set
    ASSERT_TRUE(browser.started());
    fixtures::TestControlConfig config;
    config.has.objectSafety = true;  // the page may initialise it
    const CLSID clsid = fixtures::TestControlClsid(42);
    fixtures::TestControlClass control(clsid, config);
    ASSERT_EQ(control.registration(), S_OK) << support::Hr(control.registration());
    BrowserWindow window;
    const std::string classid = fixtures::PageClassId(clsid);
    {
        PluginInstance instance(browser, {{"classid", classid.c_str()}});
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        ASSERT_NE(control.last(), nullptr);
        EXPECT_TRUE(control.last()->inPlaceActive());
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    }
    EXPECT_TRUE(control.allReleased());
    LONGLONG ticks = 0;
    for (int stage = 0; stage < int(Stage::count); ++stage) {
        EXPECT_EQ(totals().calls[stage], GetParam().callsPerStage) << "stage " << stage;
        ticks += totals().ticks[stage];
    }
    EXPECT_EQ(ticks > 0, GetParam().callsPerStage > 0) << ticks;
}

INSTANTIATE_TEST_SUITE_P(Environment, StageClock,
                         testing::Values(ClockCase{"Named", true, 1}, ClockCase{"Unnamed", false, 0}),
                         support::CaseName());

}  // namespace
