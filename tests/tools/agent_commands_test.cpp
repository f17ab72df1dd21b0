// The substitute agent's answers to the six commands, across processes through the mailbox.
#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"
#include "agentlink/wire/encoder.h"
#include "case_name.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

using namespace agent_driver;

namespace {

// The base "Library" with two search areas; Cyrillic text is in the ANSI code page 1251.
const std::map<std::string, std::string> kDocuments = {
    {"Library\\Guides\\alpha.txt", "Alpha Guide\r\nThe alpha beta gamma routine.\r\n"},
    {"Library\\Guides\\delta.txt", "Delta notes\r\nALPHA and delta, no second word.\r\n"},
    {"Library\\Guides\\deep\\nested.txt", "Nested\r\nbeta, Alpha; nested below.\r\n"},
    {"Library\\Guides\\ignored.dat", "alpha beta in a file that is not a text document\r\n"},
    {"Library\\Notes\\cyrillic.txt", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n"},  // Привет мир
    {"Library\\Notes\\alphabet.txt", "alphabet soup\r\n"},
};

std::string Hex(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Attributes = std::map<std::string, std::string>;

// The attributes of every embed tag of a page, in page order.
std::vector<Attributes> EmbedTags(const std::string& html) {
    std::vector<Attributes> tags;
    for (std::size_t at = html.find("<embed "); at != std::string::npos; at = html.find("<embed ", at + 1)) {
        std::size_t end = html.find('>', at);
        std::string tag = html.substr(at + 7, end - at - 7);
        Attributes attributes;
        std::size_t pos = 0;
        while ((pos = tag.find('=', pos)) != std::string::npos) {
            std::size_t nameStart = tag.rfind(' ', pos) + 1;
            std::size_t valueEnd = tag.find('"', pos + 2);
            attributes[tag.substr(nameStart, pos - nameStart)] = tag.substr(pos + 2, valueEnd - pos - 2);
            pos = valueEnd;
        }
        tags.push_back(attributes);
    }
    return tags;
}

class AgentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
        for (const auto& [path, text] : kDocuments) data.Write(path, text);
        registry.Set("DataRoot", data.Path());
        registry.Set("ResultsPage", data.PathOf("results.htm"));
        registry.Set(kActiveBaseValue, "Library");
        switchesSet.commandLog = data.PathOf("commands.log");
    }

    void StartAgent() {
        ScopedAgentSwitches switches(switchesSet);
        agent = AgentProcess::Start();
        ASSERT_TRUE(agent) << "the agent did not start";
    }

    unsigned char* Mailbox() const { return tressel.Mailbox(); }

    void Send(unsigned command) {
        DWORD_PTR result = 0;
        ASSERT_TRUE(SendMessageTimeoutA(agent.Window(), WM_COMMAND, command, 0, SMTO_NORMAL, 10000, &result))
            << "command " << command << " was not answered";
    }
    // Posts the command and waits until the agent has handled it.
    void Post(unsigned command) {
        std::size_t before = Log().commands.size();
        ASSERT_TRUE(PostMessageA(agent.Window(), WM_COMMAND, command, 0));
        ASSERT_EQ(WaitForCommands(switchesSet.commandLog, before + 1).commands.size(), before + 1);
    }
    CommandLogContents Log() const { return ReadCommandLog(switchesSet.commandLog); }
    // The agent's window once it shows every command handled so far.
    std::string Report() const {
        return WaitForAgentText(agent.Window(),
                                "Commands handled: " + std::to_string(Log().commands.size()) + ";");
    }

    void SetArea(std::int32_t index) {
        WriteSearchAreaIndex(Mailbox(), index);
        Send(ID_AGENT_SETAREA);
    }
    void SearchFor(const std::string& query) {
        WriteSearchQuery(Mailbox(), query);
        Post(ID_AGENT_SEARCH);
    }
    SearchAreas AskAreas() {
        ClearMailbox(Mailbox());
        Send(ID_AGENT_GETAREAS);
        return ReadSearchAreas(Mailbox());
    }
    std::vector<std::string> AreaNames() { return AskAreas().names; }
    void PostDocumentRequest(unsigned command, std::int32_t handle, const std::string& query,
                             std::int32_t searchSet) {
        WriteDocumentRequest(Mailbox(), {searchSet, {{handle, query}}});
        Post(command);
    }

    // A request of as many items as the mailbox holds, each naming the handle and query given
    // for its position: larger than any control's, so it is built with the encoder itself.
    std::size_t PostFullDocumentRequest(unsigned command, std::int32_t (*handle)(std::size_t),
                                        std::string (*query)(std::size_t)) {
        RecordPtr<DocumentRequest> request = NewDocumentRequest();
        std::size_t items = 0;
        for (;; ++items) {
            AppendDocumentItem(*request, query(items).c_str());
            request->m_pItems[items].m_hDocument = handle(items);
            if (MeasureRecord(DescriptorOf<DocumentRequest>(), request.get()).wireSize + 2 > kMailboxSize)
                break;
        }
        request->m_nItems = static_cast<std::int32_t>(items);  // the last one did not fit
        ByteWriter writer(Mailbox(), kMailboxSize);
        EXPECT_TRUE(SendRecord(DescriptorOf<DocumentRequest>(), request.get(), writer));
        request->m_nItems = static_cast<std::int32_t>(items + 1);  // all of them are freed
        Post(command);
        return items;
    }
    std::string ResultsPage() const { return FileText(data.PathOf("results.htm")); }

    LoadedTressel tressel;
    TempFolder data;
    AgentRegistryGuard registry;
    AgentSwitches switchesSet;
    AgentProcess agent;
};

TEST_F(AgentCommandsTest, AreasAreTheSubfoldersOfTheBase) {
    StartAgent();
    SearchAreas list = AskAreas();
    EXPECT_EQ(list.names, (std::vector<std::string>{"Guides", "Notes"}));
    EXPECT_EQ(list.current, 0);

    SetArea(1);
    EXPECT_EQ(AskAreas().current, 1);
    SetArea(2);  // no such area: the current one stays
    EXPECT_EQ(AskAreas().current, 1);

    // The agent read the index that this process wrote at mailbox offset 0.
    CommandLogContents log = Log();
    ASSERT_GE(log.commands.size(), 2u);
    const LoggedCommand& setArea = log.commands[1];
    EXPECT_EQ(setArea.identifier, ID_AGENT_SETAREA);
    std::vector<unsigned char> expected = {1, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(setArea.mailbox.begin(), setArea.mailbox.begin() + 4), expected);
}

struct SearchCase {
    const char* name;
    std::int32_t area;
    const char* query;
    std::vector<std::string> expected;  // documents found, under the data root, in hit order
};

class AgentSearchTest : public AgentCommandsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(AgentSearchTest, FindsDocumentsWithEveryWordAndWritesTheResultsPage) {
    const SearchCase& c = GetParam();
    StartAgent();
    SetArea(c.area);
    SearchFor(c.query);

    std::vector<Attributes> tags = EmbedTags(FileText(data.PathOf("results.htm")));
    ASSERT_EQ(tags.size(), c.expected.size() + 1);
    EXPECT_EQ(tags[0]["classid"], "2E46102E-386D-11D2-AA32-00409580A05E");
    EXPECT_EQ(tags[0]["QueryString"], c.query);
    EXPECT_EQ(tags[0]["ActiveBase"], "Library");
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        Attributes& hit = tags[i + 1];
        EXPECT_EQ(hit["type"], "application/x-oleobject");
        EXPECT_EQ(hit["classid"], "2E46102A-386D-11D2-AA32-00409580A05E");
        EXPECT_EQ(hit["Path"], data.PathOf(c.expected[i]));
        EXPECT_EQ(hit["Title"],
                  kDocuments.at(c.expected[i]).substr(0, kDocuments.at(c.expected[i]).find('\r')));
        EXPECT_EQ(hit["HSEARCHDOCUMENT"], std::to_string(i + 1));
        EXPECT_EQ(hit["Query"], c.query);
        EXPECT_EQ(hit["SEARCHSET_INDEX"], std::to_string(c.area));
        EXPECT_EQ(hit["STATE"], "0");
    }

    // The current query comes back zero-terminated over a zeroed mailbox.
    ClearMailbox(Mailbox());
    Send(ID_AGENT_GETQUERY);
    EXPECT_STREQ(reinterpret_cast<const char*>(Mailbox()), c.query);
    EXPECT_EQ(Mailbox()[std::strlen(c.query) + 1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Agent, AgentSearchTest,
    ::testing::Values(SearchCase{"AllWordsAnyCase",
                                 0,
                                 "ALPHA Beta",
                                 {"Library\\Guides\\alpha.txt", "Library\\Guides\\deep\\nested.txt"}},
                      SearchCase{"OneWord",
                                 0,
                                 "alpha",
                                 {"Library\\Guides\\alpha.txt", "Library\\Guides\\deep\\nested.txt",
                                  "Library\\Guides\\delta.txt"}},
                      SearchCase{"WholeWordsOnly", 1, "alpha", {}},
                      SearchCase{"SecondArea", 1, "Soup alphabet", {"Library\\Notes\\alphabet.txt"}},
                      SearchCase{"CyrillicAnyCase",
                                 1,
                                 "\xEF\xD0\xC8\xC2\xC5\xD2",  // пРИВЕТ
                                 {"Library\\Notes\\cyrillic.txt"}},
                      SearchCase{"OnlyTheCurrentArea", 1, "gamma", {}}, SearchCase{"NoWords", 0, " , ", {}}),
    support::CaseName());

TEST_F(AgentCommandsTest, EachSearchRunsTheResultsViewerWithTheWrittenPage) {
    const std::string record = data.PathOf("viewer.txt");
    const std::string page = data.PathOf("results.htm");
    registry.Set("ResultsViewer",
                 "\"" + BinFolder() + "\\testplugins\\viewer_probe.exe\" \"" + record + "\"");
    StartAgent();
    for (const char* query : {"alpha", "gamma"}) {
        DeleteFileA(record.c_str());
        SearchFor(query);
        std::string seen;
        for (DWORD start = GetTickCount(); seen.empty() && GetTickCount() - start < 10000; Sleep(20))
            seen = FileText(record);
        // The viewer found the page complete, as it stays after the search.
        EXPECT_EQ(seen, "arg=" + record + "\narg=" + page +
                            "\npage-bytes=" + std::to_string(ResultsPage().size()) + "\n")
            << query;
        EXPECT_NE(ResultsPage().find("\"" + std::string(query) + "\""), std::string::npos) << query;
    }
}

TEST_F(AgentCommandsTest, EmptyQueryIsAnsweredAsAZeroFirstByte) {
    StartAgent();
    std::memset(Mailbox(), 0xA5, kMailboxSize);
    Mailbox()[0] = 0;
    Send(ID_AGENT_GETQUERY);
    EXPECT_EQ(Mailbox()[0], 0);
}

struct DocumentCase {
    const char* name;
    unsigned command;
    std::int32_t handle;
    std::vector<std::string> shown;  // texts the agent's window shows afterwards
};

class AgentDocumentTest : public AgentCommandsTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(AgentDocumentTest, ShowsTheRequestedDocument) {
    const DocumentCase& c = GetParam();
    StartAgent();
    SetArea(0);
    SearchFor("alpha");
    PostDocumentRequest(c.command, c.handle, "alpha", 0);

    std::string text = Report();
    for (const std::string& expected : c.shown)
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n in \n" << text;
    // The agent found the request in the mailbox, byte for byte as this process wrote it.
    LoggedCommand request = Log().commands.back();
    EXPECT_EQ(request.identifier, c.command);
    EXPECT_EQ(std::memcmp(request.mailbox.data(), Mailbox(), 1024), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Agent, AgentDocumentTest,
    ::testing::Values(
        DocumentCase{
            "OpenShowsTheText", ID_AGENT_DOCUMENT, 2, {"(opened): Nested", "beta, Alpha; nested below."}},
        DocumentCase{"StateShowsTheDetails",
                     ID_AGENT_DOCUMENT_STATE,
                     3,
                     {"(details): Delta notes", "delta.txt", "size 47 bytes"}},
        DocumentCase{"UnknownHandle", ID_AGENT_DOCUMENT, 9, {"Document 9 of \"alpha\": not found"}}),
    support::CaseName());

TEST_F(AgentCommandsTest, RequestOfAnOlderSearchFindsItsDocument) {
    StartAgent();
    SetArea(0);
    SearchFor("gamma");
    PostDocumentRequest(ID_AGENT_DOCUMENT, 1, "alphabet", 1);
    EXPECT_NE(Report().find("(opened): alphabet soup"), std::string::npos);
}

struct BaseNameCase {
    const char* name;
    const char* activeBase;
    const char* said;  // what the agent's window says about it
};

class AgentBaseNameTest : public AgentCommandsTest, public ::testing::WithParamInterface<BaseNameCase> {};

TEST_P(AgentBaseNameTest, AgentWorksOnNoBaseAndSaysSo) {
    registry.Set(kActiveBaseValue, GetParam().activeBase);
    data.Write("outside\\Areas\\doc.txt", "alpha\r\n");
    StartAgent();

    SearchAreas list = AskAreas();
    EXPECT_TRUE(list.names.empty());
    EXPECT_EQ(list.current, -1);
    std::string text = Report();
    EXPECT_NE(text.find(GetParam().said), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Agent, AgentBaseNameTest,
    ::testing::Values(
        BaseNameCase{"Empty", "", "refused"}, BaseNameCase{"Dot", ".", "refused"},
        BaseNameCase{"DotDot", "..", "refused"}, BaseNameCase{"Backslash", "Library\\Guides", "refused"},
        BaseNameCase{"Slash", "Library/Guides", "refused"}, BaseNameCase{"Parent", "..\\outside", "refused"},
        BaseNameCase{"DriveRelative", "C:Library", "refused"}, BaseNameCase{"ThreeDots", "...", "refused"},
        BaseNameCase{"FourDots", "....", "refused"}, BaseNameCase{"DotBlank", ". ", "refused"},
        BaseNameCase{"Blank", " ", "refused"}, BaseNameCase{"TrailingDot", "Library.", "refused"},
        BaseNameCase{"TrailingBlank", "Library ", "refused"},
        BaseNameCase{"NoSuchBase", "Nowhere", "is not a folder of the data root"}),
    support::CaseName());

TEST_F(AgentCommandsTest, RequestAsLargeAsTheMailboxIsShownInPart) {
    StartAgent();
    SetArea(0);
    std::size_t items = PostFullDocumentRequest(
        ID_AGENT_DOCUMENT, [](std::size_t i) { return static_cast<std::int32_t>(i % 4 + 1); },
        [](std::size_t i) { return std::string(i % 2 ? "beta" : "alpha"); });
    ASSERT_GT(items, 150u);

    std::string text = Report();
    EXPECT_NE(text.find("Document 1 of \"alpha\" (opened): Alpha Guide"), std::string::npos) << text;
    EXPECT_NE(text.find("Document 2 of \"beta\" (opened): Nested"), std::string::npos) << text;
    EXPECT_NE(text.find("Document 4 of \"beta\": not found"), std::string::npos) << text;
    EXPECT_NE(
        text.find("... and " + std::to_string(items - 10) + " more document(s) of this request not shown"),
        std::string::npos)
        << text;
    std::size_t shown = 0;
    for (std::size_t at = text.find("Document "); at != std::string::npos;
         at = text.find("Document ", at + 1))
        ++shown;
    EXPECT_EQ(shown, 10u) << text;
}

TEST_F(AgentCommandsTest, OpenedTextsOfARequestAreShownUpToTheirLimit) {
    std::string longText = "Long alpha\r\n";
    while (longText.size() < 40000) longText += std::string(70, 'x') + "\r\n";
    data.Write("Library\\Guides\\long.txt", longText);
    StartAgent();
    SetArea(0);
    SearchFor("long");
    PostFullDocumentRequest(
        ID_AGENT_DOCUMENT, [](std::size_t) { return 1; }, [](std::size_t) { return std::string("long"); });

    std::string text = Report();
    EXPECT_NE(text.find("(opened): Long alpha"), std::string::npos) << text.substr(0, 500);
    EXPECT_LT(text.size(), 36u * 1024) << "the texts of one request are shown up to 32 KB in all";
    // Cut inside a line of x, and marked as cut.
    EXPECT_NE(text.find(std::string(60, 'x') + "\r\n..."), std::string::npos);
}

// The agent's thread is held while the searches queue up, so that all of them wait at once.
TEST_F(AgentCommandsTest, QueuedSearchesRunOnlyTheLast) {
    StartAgent();
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(agent.Window(), &processId);
    KernelHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
    ASSERT_TRUE(thread) << "error " << GetLastError();
    ASSERT_NE(SuspendThread(thread.get()), static_cast<DWORD>(-1)) << "error " << GetLastError();
    constexpr std::size_t kSearches = 100;
    for (std::size_t i = 0; i < kSearches; ++i) {
        WriteSearchQuery(Mailbox(), "alpha number" + std::to_string(i));
        PostMessageA(agent.Window(), WM_COMMAND, ID_AGENT_SEARCH, 0);
    }
    WriteSearchQuery(Mailbox(), "Alpha");
    ResumeThread(thread.get());
    ASSERT_EQ(WaitForCommands(switchesSet.commandLog, kSearches).commands.size(), kSearches);

    std::string text = Report();
    EXPECT_NE(text.find("searches asked: 100, run: 1"), std::string::npos) << text;
    std::vector<Attributes> tags = EmbedTags(ResultsPage());
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0]["QueryString"], "Alpha");
    // Every search read the mailbox when its turn came: the log has it as the agent found it.
    for (const LoggedCommand& command : Log().commands)
        EXPECT_STREQ(reinterpret_cast<const char*>(command.mailbox.data()), "Alpha");
}

TEST_F(AgentCommandsTest, SearchFindsADocumentWrittenAfterTheBaseOpened) {
    StartAgent();
    SetArea(0);
    SearchFor("zeta");
    ASSERT_EQ(EmbedTags(ResultsPage()).size(), 1u);

    data.Write("Library\\Guides\\deep\\zeta.txt", "Zeta\r\nzeta alpha\r\n");
    DWORD start = GetTickCount();
    std::vector<Attributes> tags;
    do {
        SearchFor("zeta");
        tags = EmbedTags(ResultsPage());
    } while (tags.size() < 2 && GetTickCount() - start < 5000);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1]["Path"], data.PathOf("Library\\Guides\\deep\\zeta.txt"));
    // The documents found before are found as before.
    SearchFor("alpha");
    EXPECT_EQ(EmbedTags(ResultsPage()).size(), 5u);
}

// Names of 8 letters take 10 bytes each after the list's 10: 203 fit the 2,048 bytes.
TEST_F(AgentCommandsTest, ManyAreasAreAnsweredAsFarAsTheyFitAndShownInPart) {
    constexpr int kAreas = 3000;
    for (int i = 0; i < kAreas; ++i) {
        char name[16];
        wsprintfA(name, "Area%04d", i);
        data.MakeFolder(std::string("Many\\") + name);
    }
    registry.Set(kActiveBaseValue, "Many");
    StartAgent();
    SetArea(250);

    std::vector<std::string> names = AreaNames();
    ASSERT_EQ(names.size(), 203u);
    EXPECT_EQ(names.front(), "Area0000");
    EXPECT_EQ(names.back(), "Area0202");
    EXPECT_EQ(AskAreas().current, -1) << "the current area is not among those written";
    std::string text = Report();
    EXPECT_NE(text.find("Search areas: 3000"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("... and 2950 more area(s) not shown"), std::string::npos);
}

TEST_F(AgentCommandsTest, AbsentActiveBaseMeansNoBase) {
    registry.Remove(kActiveBaseValue);
    StartAgent();
    EXPECT_TRUE(AskAreas().names.empty());
    EXPECT_NE(Report().find("\"ActiveBase\" is not set"), std::string::npos);
}

TEST_F(AgentCommandsTest, GivenAreasReplyIsWrittenAsIs) {
    const std::vector<unsigned char> reply = {0x23, 0, 2,   0,   0,   0,   1, 0, 0, 0,
                                              4,    0, 'D', 'o', 'c', 's', 1, 0, 0};
    switchesSet.areasReplyHex = Hex(reply);
    StartAgent();
    ClearMailbox(Mailbox());
    Send(ID_AGENT_GETAREAS);
    EXPECT_EQ(std::vector<unsigned char>(Mailbox(), Mailbox() + reply.size()), reply);
    EXPECT_EQ(Mailbox()[reply.size()], 0);
}

struct ReportCase {
    const char* name;
    unsigned reportDelayMs;
    bool shownWithTheAnswer;  // the window shows the commands when the last answer comes back
};

class AgentReportTest : public AgentCommandsTest, public ::testing::WithParamInterface<ReportCase> {};

// A minute is longer than the case takes: with that delay the window still shows the start
// after the answers, which shows that the answers do not wait for it.
TEST_P(AgentReportTest, WindowShowsTheCommandsOnlyAfterTheirAnswersUnlessTheDelayIsZero) {
    switchesSet.reportDelayMs = GetParam().reportDelayMs;
    StartAgent();
    SetArea(1);
    EXPECT_EQ(AskAreas().current, 1) << "the answer is complete when the call returns";

    std::string text = AgentWindowText(agent.Window());
    EXPECT_EQ(text.find("Commands handled: 2;") != std::string::npos, GetParam().shownWithTheAnswer) << text;
    EXPECT_EQ(text.find("Started; data root") != std::string::npos, !GetParam().shownWithTheAnswer) << text;
}

INSTANTIATE_TEST_SUITE_P(Agent, AgentReportTest,
                         ::testing::Values(ReportCase{"BeforeEachAnswer", 0, true},
                                           ReportCase{"OnceTheCommandsPause", 60000, false}),
                         support::CaseName());

// The window's rewrite is held as long as the case wants: the commands are still answered, also
// after the pause that hands their report over, and the window shows them once it goes on.
TEST_F(AgentCommandsTest, CommandsAreAnsweredWhileTheWindowIsBeingRewritten) {
    Gate rewrite("rewrite");
    switchesSet.reportGate = rewrite.Name();
    StartAgent();
    for (std::int32_t area : {1, 0, 1}) {
        WriteSearchAreaIndex(Mailbox(), area);
        DWORD_PTR result = 0;
        EXPECT_TRUE(
            SendMessageTimeoutA(agent.Window(), WM_COMMAND, ID_AGENT_SETAREA, 0, SMTO_NORMAL, 2000, &result))
            << "area " << area << " was not answered";
        Sleep(200);  // longer than the agent's pause before it hands the report over
    }
    EXPECT_EQ(AskAreas().current, 1);
    rewrite.Open();
    std::string text = Report();
    EXPECT_NE(text.find("[1] Notes  (current)"), std::string::npos) << text;
}

TEST_F(AgentCommandsTest, CloseEndsTheAgentProcess) {
    StartAgent();
    PostMessageA(agent.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(agent.WaitForExit(10000));
    EXPECT_TRUE(AgentWindows().empty());
}

TEST_F(AgentCommandsTest, IgnoreCloseSwitchKeepsTheAgentAnswering) {
    switchesSet.ignoreClose = true;
    StartAgent();
    PostMessageA(agent.Window(), WM_CLOSE, 0, 0);
    SearchFor("alpha");  // handled after the close request
    EXPECT_TRUE(agent.Running());
    ClearMailbox(Mailbox());
    Send(ID_AGENT_GETQUERY);
    EXPECT_STREQ(reinterpret_cast<const char*>(Mailbox()), "alpha");
}

TEST_F(AgentCommandsTest, AnswerGateHoldsTheSentCommandsUntilItOpens) {
    Gate answers("answers");
    switchesSet.answerGate = answers.Name();
    StartAgent();
    ClearMailbox(Mailbox());
    DWORD_PTR result = 0;
    EXPECT_FALSE(
        SendMessageTimeoutA(agent.Window(), WM_COMMAND, ID_AGENT_GETAREAS, 0, SMTO_NORMAL, 1000, &result))
        << "answered with the gate closed";
    EXPECT_EQ(Mailbox()[0], 0) << "nothing written with the gate closed";
    EXPECT_TRUE(Log().commands.empty());

    answers.Open();
    CommandLogContents log = WaitForCommands(switchesSet.commandLog, 1);
    ASSERT_EQ(log.commands.size(), 1u);
    EXPECT_EQ(log.commands[0].identifier, ID_AGENT_GETAREAS);
    EXPECT_EQ(Mailbox()[0] | Mailbox()[1] << 8, 20 + (5 + 6) + (5 + 5)) << "the late answer: Guides, Notes";
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"Guides", "Notes"})) << "the gate stays open";
}

}  // namespace
