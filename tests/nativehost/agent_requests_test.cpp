// The host's requests reach the substitute agent as the Search and Hyperlink controls' do: the
// same commands in the same order with the same mailbox bytes, texts in the agent's code page
// 1251; what the host refuses reaches the agent not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent_on_base.h"
#include "host_client.h"
#include "tests/fixtures/agent_driver.h"

namespace host_test {
namespace {

// The mailbox as the agent found it: these bytes from offset 0, zeros after them.
testing::AssertionResult MailboxHolds(const LoggedCommand& command, const std::string& bytes) {
    if (command.mailbox.size() != 2048)
        return testing::AssertionFailure() << "a mailbox of " << command.mailbox.size() << " bytes";
    for (std::size_t i = 0; i < command.mailbox.size(); ++i) {
        const unsigned char expected = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
        if (command.mailbox[i] != expected)
            return testing::AssertionFailure() << "byte " << i << " is " << unsigned(command.mailbox[i])
                                               << ", not " << unsigned(expected);
    }
    return testing::AssertionSuccess();
}

const std::string kSearchCyrillic = "\xD0\xBF\xD0\xBE\xD0\xB8\xD1\x81\xD0\xBA";  // "поиск" in UTF-8
const std::string kSearchCyrillic1251 = "\xEF\xEE\xE8\xF1\xEA";

class HostWithAgent : public testing::Test {
protected:
    AgentOnBase agent_;
};

TEST_F(HostWithAgent, StartOnTheAgentsBaseAsksForTheAreasAndTheQueryWithAClearedMailbox) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(host.Ask(R"({"id":1,"type":"start","origin":"file://","base":"AntiVirus"})"),
              R"({"id":1,"type":"started","agent":true,"areas":["Docs","Mail"],"area":0,"query":""})");
    const std::vector<LoggedCommand> commands = agent_.CommandsBeforeNow(2);
    ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002}));
    EXPECT_TRUE(MailboxHolds(commands[0], ""));
    EXPECT_TRUE(MailboxHolds(commands[1], ""));
    EXPECT_EQ(agent_.Log().starts.size(), 1u) << "no switch on the agent's own base";
}

TEST_F(HostWithAgent, StartOnAnotherBaseSwitchesTheAgentAndAnswersTheNewBasesAreas) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(host.Ask(R"({"id":1,"type":"start","origin":"file://","base":"Library"})"),
              R"({"id":1,"type":"started","agent":true,"areas":["Books"],"area":0,"query":""})");
    char base[300] = {};
    DWORD size = sizeof base;
    RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Orvanta\\Tarvik\\1.0", "ActiveBase", RRF_RT_REG_SZ, nullptr,
                 base, &size);
    EXPECT_STREQ(base, "Library");
    const std::vector<LoggedCommand> commands = agent_.CommandsBeforeNow(2);
    ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002}));
    EXPECT_EQ(commands[0].startsBefore, 2u) << "asked of the agent started on the new base";
}

TEST_F(HostWithAgent, TheAgentsCurrentQueryComesBackInUtf8) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(host.Ask(R"({"id":1,"type":"search","origin":"file://","query":")" + kSearchCyrillic + "\"}"),
              R"({"id":1,"type":"searched","agent":true})");
    ASSERT_EQ(Identifiers(agent_.CommandsBeforeNow(1)), std::vector<unsigned>{102});
    EXPECT_EQ(host.Ask(R"({"id":2,"type":"start","origin":"file://","base":"AntiVirus"})"),
              R"({"id":2,"type":"started","agent":true,"areas":["Docs","Mail"],"area":0,"query":")" +
                  kSearchCyrillic + "\"}");
}

TEST_F(HostWithAgent, ACyrillicQueryReachesTheAgentAsItsCodePageBytesWithTheSearchCommand) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(host.Ask(R"({"id":1,"type":"search","origin":"file://","query":")" + kSearchCyrillic + " z\"}"),
              R"({"id":1,"type":"searched","agent":true})");
    const std::vector<LoggedCommand> commands = agent_.CommandsBeforeNow(1);
    ASSERT_EQ(Identifiers(commands), std::vector<unsigned>{102});
    EXPECT_TRUE(MailboxHolds(commands[0], kSearchCyrillic1251 + " z"));
}

TEST_F(HostWithAgent, AQueryOfTheLongestLengthReachesTheAgentWhole) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    const std::string query(2047, 'q');
    EXPECT_EQ(host.Ask(R"({"id":1,"type":"search","origin":"file://","query":")" + query + "\"}"),
              R"({"id":1,"type":"searched","agent":true})");
    const std::vector<LoggedCommand> commands = agent_.CommandsBeforeNow(1);
    ASSERT_EQ(Identifiers(commands), std::vector<unsigned>{102});
    EXPECT_TRUE(MailboxHolds(commands[0], query));
}

struct DocumentCase {
    const char* name;
    std::string members;
    unsigned command;
    std::string mailbox;
};

void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.name; }

class HostDocument : public HostWithAgent, public testing::WithParamInterface<DocumentCase> {};

TEST_P(HostDocument, ALinksRequestReachesTheAgentAsTheHyperlinkControlEncodesIt) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(host.Ask(R"({"id":3,"type":"document","origin":"file://",)" + GetParam().members + "}"),
              R"({"id":3,"type":"document","agent":true})");
    const std::vector<LoggedCommand> commands = agent_.CommandsBeforeNow(1);
    ASSERT_EQ(Identifiers(commands), std::vector<unsigned>{GetParam().command});
    EXPECT_TRUE(MailboxHolds(commands[0], GetParam().mailbox));
}

INSTANTIATE_TEST_SUITE_P(
    Host, HostDocument,
    testing::Values(
        DocumentCase{"open", R"("document":5,"area":2,"query":"abc","state":false)", 2000,
                     std::string("\x20\x00\x01\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x03\x00"
                                 "abc",
                                 19)},
        DocumentCase{"details", R"("document":5,"area":2,"query":"abc","state":true)", 2001,
                     std::string("\x20\x00\x01\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x03\x00"
                                 "abc",
                                 19)},
        DocumentCase{"empty query", R"("document":-7,"area":-1,"query":"","state":false)", 2000,
                     std::string("\x1E\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\xF9\xFF\xFF\xFF\x01\x00\x00", 17)},
        DocumentCase{"Cyrillic query",
                     R"("document":1,"area":0,"query":")" + kSearchCyrillic + "\",\"state\":false", 2000,
                     std::string("\x22\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x05\x00", 16) +
                         kSearchCyrillic1251}),
    [](const testing::TestParamInfo<DocumentCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(HostWithAgent, RefusedRequestsReachNothingOfTheAgent) {
    ASSERT_TRUE(agent_.running());
    HostClient host;
    ASSERT_TRUE(host);
    const std::vector<std::string> refused = {
        R"({"id":1,"type":"search","origin":"file://","query":"a)"
        "\xE6\x97\xA5"
        R"("})",
        R"({"id":2,"type":"search","origin":"https://elsewhere.example","query":"a"})",
        R"({"id":3,"type":"document","origin":"file://","document":1,"area":0,"state":false,"query":")" +
            std::string(1009, 'd') + "\"}",
        R"({"id":4,"type":"start","origin":"file://","base":"Library)"
        "\xE6\x97\xA5"
        R"("})",
    };
    for (const std::string& request : refused) {
        const std::string answer = host.Ask(request);
        EXPECT_NE(answer.find(R"("type":"error")"), std::string::npos) << answer;
    }
    EXPECT_EQ(Identifiers(agent_.CommandsBeforeNow(0)), std::vector<unsigned>{});
    EXPECT_EQ(agent_.Log().starts.size(), 1u) << "no switch";
}

TEST_F(HostWithAgent, AnOriginTheAdministratorListsReachesTheAgent) {
    ASSERT_TRUE(agent_.running());
    const std::string listed("https://other.example\0https://intranet.example.com\0", 50);
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, "Software\\Orvanta\\Tarvik\\1.0", "AllowedOrigins",
                              REG_MULTI_SZ, listed.data(), DWORD(listed.size() + 1)),
              ERROR_SUCCESS);
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(host.Ask(R"({"id":1,"type":"search","origin":"https://intranet.example.com","query":"a"})"),
              R"({"id":1,"type":"searched","agent":true})");
    EXPECT_NE(host.Ask(R"({"id":2,"type":"search","origin":"https://intranet.example.com:8443","query":"b"})")
                  .find(R"("error":"not-allowed")"),
              std::string::npos);
    const std::vector<LoggedCommand> commands = agent_.CommandsBeforeNow(1);
    ASSERT_EQ(Identifiers(commands), std::vector<unsigned>{102});
    EXPECT_TRUE(MailboxHolds(commands[0], "a"));
}

TEST(HostWithUnreadableAgent, AnAreaListThatDoesNotReadIsTheControlsVersionMessage) {
    agent_driver::AgentSwitches switches;
    switches.areasReplyHex =
        "14 00 03 00 00 00 00 00 00 00 01 00 41 01 00 42 01 00 43";  // names beyond its size
    AgentOnBase agent(switches);
    ASSERT_TRUE(agent.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(
        host.Ask(R"({"id":1,"type":"start","origin":"file://","base":"AntiVirus"})"),
        R"({"id":1,"type":"error","error":"incompatible","message":"Incompatible version of \"TRESSEL.OCX\" )"
        R"(used.\nRestart Orvanta Search Agent and try again"})");
    EXPECT_EQ(Identifiers(agent.CommandsBeforeNow(1)), std::vector<unsigned>{104}) << "no 2002 after it";
}

}  // namespace
}  // namespace host_test
