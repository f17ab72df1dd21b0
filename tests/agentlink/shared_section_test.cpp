// The section of TRESSEL.OCX that every process loading it shares: the session's named mapping
// and its access, the attach count (also of a process that ended without unloading it), and the
// mailbox seen by this process and by the agent.
#include "agentlink/agent_commands.h"
#include "agentlink/wire/encoder.h"
#include "agentlink/shared_section.h"
#include "case_name.h"
#include "framework/core/handles.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace agent_driver;

namespace {

// An empty range counts as all zero.
bool AllZero(const unsigned char* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// Takes a copy, so a snapshot of the mailbox keeps its bytes when the mailbox is written again.
std::vector<unsigned char> Bytes(const unsigned char* from, std::size_t size) {
    return std::vector<unsigned char>(from, from + size);
}

class SharedSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
    }
    // Loaded when the fixture is constructed, before SetUp runs, and unloaded after the test has
    // ended.
    LoadedTressel tressel;
};

TEST_F(SharedSectionTest, FirstLoadSeesCountOneAndZeros) {
    ASSERT_GE(tressel.Count(), 1) << "this process's load is not counted";
    // The zeros hold only for a fresh section. A count above 1 means another process has it loaded
    // and may have written to it, so the test is skipped.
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
}

constexpr wchar_t kSectionName[] = L"Local\\TRESSEL.OCX.DataExc";

// Any process of the session, of either bitness, opens the section by its name and finds there
// the bytes the module shows at GetSharedDate's address, less 8.
TEST_F(SharedSectionTest, IsTheSessionsMappingNamedAfterTheModule) {
    MEMORY_BASIC_INFORMATION region;
    ASSERT_TRUE(VirtualQuery(tressel.Section(), &region, sizeof(region)));
    EXPECT_EQ(region.Type, static_cast<DWORD>(MEM_MAPPED));
    EXPECT_EQ(region.AllocationBase, tressel.Section()) << "the section starts a view of its own";
    EXPECT_EQ(region.Protect, static_cast<DWORD>(PAGE_READWRITE));

    KernelHandle mapping(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, kSectionName));
    ASSERT_TRUE(mapping) << "no mapping of that name: " << GetLastError();
    MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 2056));
    ASSERT_TRUE(view) << GetLastError();
    auto* opened = static_cast<unsigned char*>(view.get());
    EXPECT_EQ(Bytes(opened, 2056), Bytes(tressel.Section(), 2056));
    std::strcpy(reinterpret_cast<char*>(tressel.Mailbox()), "through the export");
    EXPECT_STREQ(reinterpret_cast<const char*>(opened + 8), "through the export");
    std::strcpy(reinterpret_cast<char*>(opened + 8), "through the name");
    EXPECT_STREQ(reinterpret_cast<const char*>(tressel.Mailbox()), "through the name");
}

// The section was data the module's processes read and write: its mapping gives no more, neither
// code nor a name outside the session.
TEST_F(SharedSectionTest, IsNeitherExecutableNorGlobal) {
    KernelHandle mapping(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, kSectionName));
    ASSERT_TRUE(mapping) << GetLastError();
    SetLastError(0);
    MappedView code(MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_EXECUTE, 0, 0, 2056));
    EXPECT_FALSE(code) << "the section maps as code";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    KernelHandle global(OpenFileMappingW(FILE_MAP_READ, FALSE, L"Global\\TRESSEL.OCX.DataExc"));
    EXPECT_FALSE(global) << "the section has a name outside the session";
}

TEST_F(SharedSectionTest, TwoProcessesSeeOneCountAndEachOthersBytes) {
    TempFolder data;
    AgentRegistryGuard registry;
    registry.Set("DataRoot", data.Path());
    AgentSwitches switches;
    switches.commandLog = data.PathOf("commands.log");
    // Other processes may hold the module too, so the counts below are compared with this value
    // and not with 1.
    LONG alone = tressel.Count();
    {
        // The switches have to be in place before the agent starts, and they stay until the end of
        // the block.
        ScopedAgentSwitches set(switches);
        AgentProcess agent = AgentProcess::Start();
        ASSERT_TRUE(agent);
        EXPECT_EQ(tressel.Count(), alone + 1);

        // This process writes; the agent finds the same bytes at the same offsets.
        for (std::size_t i = 0; i < kMailboxSize; ++i)
            tressel.Mailbox()[i] = static_cast<unsigned char>(i * 7 + 3);
        std::int32_t noSuchArea = 5;
        // Replaces the first four pattern bytes (3, 10, 17, 24) with the number 5. The rest of the
        // pattern stays.
        std::memcpy(tressel.Mailbox(), &noSuchArea, sizeof(noSuchArea));
        // SendMessageA returns only after the agent's window has handled the command, so the log
        // can be read at once.
        SendMessageA(agent.Window(), WM_COMMAND, ID_AGENT_SETAREA, 0);
        CommandLogContents log = ReadCommandLog(switches.commandLog);
        ASSERT_EQ(log.commands.size(), 1u);
        EXPECT_EQ(log.commands[0].mailbox, Bytes(tressel.Mailbox(), kMailboxSize));

        // The agent writes; this process reads at once.
        std::strcpy(reinterpret_cast<char*>(tressel.Mailbox()), "shared words");
        PostMessageA(agent.Window(), WM_COMMAND, ID_AGENT_SEARCH, 0);
        // PostMessageA does not wait for the agent, so the test waits until the log holds two
        // commands: the area command and this search.
        ASSERT_EQ(WaitForCommands(switches.commandLog, 2).commands.size(), 2u);
        // Wiped first, so the words compared below can only have been written by the agent.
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

struct OtherModuleCase {
    const char* name;
    bool nameTaken;  // another object holds the section's name before the module loads
    DWORD type;      // of the memory that holds the other module's section
};

class OtherModuleSection : public SharedSectionTest, public ::testing::WithParamInterface<OtherModuleCase> {};

// A copy of the module under another file name has a section of its own: one named after it, or,
// when something else took that name, one in its own image; it starts either way.
TEST_P(OtherModuleSection, IsNotTresselsAndStartsCountingAtOne) {
    const OtherModuleCase& c = GetParam();
    TempFolder folder;
    const std::string copy = folder.PathOf("OTHER.OCX");
    ASSERT_TRUE(CopyFileA((BinFolder() + "\\TRESSEL.OCX").c_str(), copy.c_str(), FALSE)) << GetLastError();
    KernelHandle squatter(c.nameTaken ? CreateEventA(nullptr, TRUE, FALSE, "Local\\OTHER.OCX.DataExc")
                                      : nullptr);
    ASSERT_EQ(static_cast<bool>(squatter), c.nameTaken);
    LoadedModule other(LoadLibraryA(copy.c_str()));
    ASSERT_TRUE(other) << "the copy did not start: " << GetLastError();
    auto getSharedDate = reinterpret_cast<GetSharedDateProc>(
        reinterpret_cast<void*>(GetProcAddress(other.get(), "GetSharedDate")));
    auto getCount =
        reinterpret_cast<GetCountProc>(reinterpret_cast<void*>(GetProcAddress(other.get(), "GetCount")));
    ASSERT_TRUE(getSharedDate && getCount);
    void* mailbox = nullptr;
    ASSERT_EQ(getSharedDate(&mailbox), 0);
    ASSERT_NE(mailbox, nullptr);
    EXPECT_NE(mailbox, static_cast<void*>(tressel.Mailbox()));
    EXPECT_EQ(getCount(), 1);

    MEMORY_BASIC_INFORMATION region;
    ASSERT_TRUE(VirtualQuery(mailbox, &region, sizeof(region)));
    EXPECT_EQ(region.Type, c.type);
    std::strcpy(reinterpret_cast<char*>(tressel.Mailbox()), "for the agent");
    std::strcpy(static_cast<char*>(mailbox), "for nobody");
    EXPECT_STREQ(reinterpret_cast<const char*>(tressel.Mailbox()), "for the agent");
}

INSTANTIATE_TEST_SUITE_P(SharedSection, OtherModuleSection,
                         ::testing::Values(OtherModuleCase{"NamedAfterIt", false, MEM_MAPPED},
                                           OtherModuleCase{"NameTakenByAnEvent", true, MEM_IMAGE}),
                         support::CaseName());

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
    // A non-zero fill, so that even a written zero shows up as a change.
    std::memset(mailbox, 0xA5, kMailboxSize);
    std::vector<unsigned char> before = Bytes(mailbox, kMailboxSize);

    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    AppendDocumentItem(*request, std::string(c.textLength, 'q').c_str());
    request->m_pItems[0].m_hDocument = 5;
    // The writer is told of 1,024 bytes only; this limit is what keeps a request out of the upper
    // half.
    ByteWriter writer(mailbox, 1024);
    LinkHResult thrown = 0;
    try {
        SendRecord(DescriptorOf<DocumentRequest>(), request.get(), writer);
    } catch (const CException_HRESULT& e) {
        thrown = e.m_hr;
    }

    // Has to hold whether the request fitted or was refused.
    EXPECT_EQ(Bytes(mailbox + 1024, 1024), Bytes(before.data() + 1024, 1024));
    if (c.fits) {
        EXPECT_EQ(thrown, 0) << std::hex << thrown;
        std::uint16_t memorySize;
        std::memcpy(&memorySize, mailbox, 2);
        // Three letters give 32. The largest case gives 1037, more than the 1,024 bytes available,
        // so this number is not the length of what was written.
        EXPECT_EQ(memorySize, 29 + c.textLength);
        // The text starts at offset 16. With 1008 letters the last one lies at 1023, the final
        // byte of the lower half; a 1009th would need offset 1024.
        EXPECT_EQ(mailbox[16 + c.textLength - 1], 'q');
    } else {
        EXPECT_EQ(thrown, kHrOutOfMemory) << std::hex << thrown;
        // A refused request leaves no partial record behind: the lower half is unchanged as well.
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
