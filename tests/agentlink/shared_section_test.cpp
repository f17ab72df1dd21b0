// The section of TRESSEL.OCX that every process loading it shares: its layout in the file,
// the attach count (also of a process that ended without unloading it), and the mailbox seen by
// this process and by the agent.
#include "agentlink/agent_commands.h"
#include "agentlink/wire/encoder.h"
#include "agentlink/shared_section.h"
#include "case_name.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace agent_driver;

namespace {

bool AllZero(const unsigned char* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

std::vector<unsigned char> Bytes(const unsigned char* from, std::size_t size) {
    return std::vector<unsigned char>(from, from + size);
}

TEST(SharedSectionFile, DataExcIsOneSharedWritableSectionOf2056Bytes) {
    std::ifstream in(BinFolder() + "\\TRESSEL.OCX", std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), sizeof(IMAGE_DOS_HEADER));
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(file.data() + dos->e_lfanew);
    auto sections = IMAGE_FIRST_SECTION(nt);
    int found = 0;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        if (std::strncmp(reinterpret_cast<const char*>(sections[i].Name), ".DataExc", 8) != 0) continue;
        ++found;
        EXPECT_EQ(sections[i].Misc.VirtualSize, 2056u);
        DWORD wanted =
            IMAGE_SCN_MEM_SHARED | IMAGE_SCN_MEM_READ | IMAGE_SCN_MEM_WRITE | IMAGE_SCN_CNT_INITIALIZED_DATA;
        EXPECT_EQ(sections[i].Characteristics & wanted, wanted) << std::hex << sections[i].Characteristics;
    }
    EXPECT_EQ(found, 1);
}

class SharedSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
    }
    LoadedTressel tressel;
};

TEST_F(SharedSectionTest, FirstLoadSeesCountOneAndZeros) {
    ASSERT_GE(tressel.Count(), 1) << "this process's load is not counted";
    if (tressel.Count() != 1)
        GTEST_SKIP() << "another process holds TRESSEL.OCX (count " << tressel.Count() << ")";
    EXPECT_TRUE(AllZero(tressel.Section() + 4, 2052));
}

TEST_F(SharedSectionTest, GetSharedDateAnswersZeroAndTheSameAddress) {
    for (int call = 0; call < 3; ++call) {
        void* mailbox = reinterpret_cast<void*>(0x0BADF00D);
        EXPECT_EQ(tressel.GetSharedDate(&mailbox), 0);
        EXPECT_EQ(mailbox, tressel.Mailbox()) << "call " << call;
    }
    // The section lies inside the module's image.
    HMODULE module = GetModuleHandleA("TRESSEL.OCX");
    MEMORY_BASIC_INFORMATION region;
    ASSERT_TRUE(VirtualQuery(tressel.Section(), &region, sizeof(region)));
    EXPECT_EQ(region.AllocationBase, module);
}

TEST_F(SharedSectionTest, TwoProcessesSeeOneCountAndEachOthersBytes) {
    TempFolder data;
    AgentRegistryGuard registry;
    registry.Set("DataRoot", data.Path());
    AgentSwitches switches;
    switches.commandLog = data.PathOf("commands.log");
    LONG alone = tressel.Count();
    {
        ScopedAgentSwitches set(switches);
        AgentProcess agent = AgentProcess::Start();
        ASSERT_TRUE(agent);
        EXPECT_EQ(tressel.Count(), alone + 1);

        // This process writes; the agent finds the same bytes at the same offsets.
        for (std::size_t i = 0; i < kMailboxSize; ++i)
            tressel.Mailbox()[i] = static_cast<unsigned char>(i * 7 + 3);
        std::int32_t noSuchArea = 5;
        std::memcpy(tressel.Mailbox(), &noSuchArea, sizeof(noSuchArea));
        SendMessageA(agent.Window(), WM_COMMAND, ID_AGENT_SETAREA, 0);
        CommandLogContents log = ReadCommandLog(switches.commandLog);
        ASSERT_EQ(log.commands.size(), 1u);
        EXPECT_EQ(log.commands[0].mailbox, Bytes(tressel.Mailbox(), kMailboxSize));

        // The agent writes; this process reads at once.
        std::strcpy(reinterpret_cast<char*>(tressel.Mailbox()), "shared words");
        PostMessageA(agent.Window(), WM_COMMAND, ID_AGENT_SEARCH, 0);
        ASSERT_EQ(WaitForCommands(switches.commandLog, 2).commands.size(), 2u);
        std::memset(tressel.Mailbox(), 0, kMailboxSize);
        SendMessageA(agent.Window(), WM_COMMAND, ID_AGENT_GETQUERY, 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(tressel.Mailbox()), "shared words");

        EXPECT_TRUE(AllZero(tressel.Section() + 4, 4));
        agent.Stop();
    }
    EXPECT_EQ(tressel.Count(), alone);
}

// A process that ends without the module's end (terminated, or crashed) never takes itself
// from the count.
TEST_F(SharedSectionTest, AProcessEndedWithoutUnloadingStaysCounted) {
    TempFolder data;
    AgentRegistryGuard registry;
    registry.Set("DataRoot", data.Path());
    LONG alone = tressel.Count();
    AgentProcess agent = AgentProcess::Start();
    ASSERT_TRUE(agent);
    ASSERT_EQ(tressel.Count(), alone + 1);

    EndProcess(agent.ProcessId());

    EXPECT_TRUE(agent.WaitForExit(0));
    EXPECT_EQ(tressel.Count(), alone + 1);
}

struct HyperlinkRequestCase {
    const char* name;
    std::size_t textLength;
    bool fits;
};

class HyperlinkRequestTest : public SharedSectionTest,
                             public ::testing::WithParamInterface<HyperlinkRequestCase> {};

// A request of a Hyperlink control goes into the first 1,024 bytes of the mailbox or not at all.
TEST_P(HyperlinkRequestTest, NeverTouchesTheUpperHalfOfTheMailbox) {
    const HyperlinkRequestCase& c = GetParam();
    unsigned char* mailbox = tressel.Mailbox();
    std::memset(mailbox, 0xA5, kMailboxSize);
    std::vector<unsigned char> before = Bytes(mailbox, kMailboxSize);

    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    AppendDocumentItem(*request, std::string(c.textLength, 'q').c_str());
    request->m_pItems[0].m_hDocument = 5;
    ByteWriter writer(mailbox, 1024);
    LinkHResult thrown = 0;
    try {
        SendRecord(DescriptorOf<DocumentRequest>(), request.get(), writer);
    } catch (const CException_HRESULT& e) {
        thrown = e.m_hr;
    }

    EXPECT_EQ(Bytes(mailbox + 1024, 1024), Bytes(before.data() + 1024, 1024));
    if (c.fits) {
        EXPECT_EQ(thrown, 0) << std::hex << thrown;
        std::uint16_t memorySize;
        std::memcpy(&memorySize, mailbox, 2);
        EXPECT_EQ(memorySize, 29 + c.textLength);
        EXPECT_EQ(mailbox[16 + c.textLength - 1], 'q');
    } else {
        EXPECT_EQ(thrown, kHrOutOfMemory) << std::hex << thrown;
        EXPECT_EQ(Bytes(mailbox, 1024), Bytes(before.data(), 1024));
    }
    EXPECT_TRUE(AllZero(tressel.Section() + 4, 4));
}

INSTANTIATE_TEST_SUITE_P(SharedSection, HyperlinkRequestTest,
                         ::testing::Values(HyperlinkRequestCase{"Short", 3, true},
                                           HyperlinkRequestCase{"Largest", 1008, true},
                                           HyperlinkRequestCase{"OneTooMany", 1009, false},
                                           HyperlinkRequestCase{"Huge", 4000, false}),
                         support::CaseName());

}  // namespace
