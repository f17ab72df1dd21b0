// Whatever the browser's side writes, the host answers every framed message once, refuses what
// is malformed, over a limit or not for its code page with an error naming the fault, never
// crashes, and ends cleanly when its input closes, also in the middle of a message. No agent can
// be found or started here: a request within every limit answers "agent": false.
#include <gtest/gtest.h>

#include <string>

#include "host_client.h"
#include "tests/fixtures/agent_driver.h"

namespace host_test {
namespace {

constexpr char kLocal[] = R"("origin":"file://")";

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct Exchange {
    const char* name;
    std::string request;
    std::string answerStart;  // the answer begins with this
};

void PrintTo(const Exchange& c, std::ostream* out) { *out << c.name; }

std::string Error(int id, const char* code) {
    return "{\"id\":" + std::to_string(id) + ",\"type\":\"error\",\"error\":\"" + code + "\",\"message\":\"";
}

std::string Search(const std::string& query) {
    return R"({"id":5,"type":"search",)" + std::string(kLocal) + R"(,"query":")" + query + "\"}";
}

std::string Start(const std::string& base) {
    return R"({"id":6,"type":"start",)" + std::string(kLocal) + R"(,"base":")" + base + "\"}";
}

std::string Document(const std::string& query,
                     const std::string& more = R"("document":5,"area":2,"state":false)") {
    return R"({"id":7,"type":"document",)" + std::string(kLocal) + "," + more + R"(,"query":")" + query +
           "\"}";
}

const std::string kCyrillicLetter = "\xD0\xB6";      // one byte in code page 1251
const std::string kJapaneseLetter = "\xE6\x97\xA5";  // none there

class Hostile : public testing::TestWithParam<Exchange> {
protected:
    Hostile() { registry_.RemoveKey(); }
    agent_driver::AgentRegistryGuard registry_;
};

TEST_P(Hostile, IsAnsweredOnceWithTheRightAnswerAndTheHostGoesOn) {
    HostClient host;
    ASSERT_TRUE(host);
    const std::string answer = host.Ask(GetParam().request);
    EXPECT_EQ(answer.substr(0, GetParam().answerStart.size()), GetParam().answerStart) << answer;
    EXPECT_EQ(host.Ask(R"({"id":99,"type":"hello","version":1})"), R"({"id":99,"type":"hello","version":1})");
    EXPECT_EQ(host.CloseInputAndReadRest(), "") << "one answer per request";
    EXPECT_EQ(host.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Host, Hostile,
    testing::Values(
        Exchange{"hello", R"({"id":1,"type":"hello","version":1})", R"({"id":1,"type":"hello","version":1})"},
        Exchange{"unknown members are ignored", R"({"id":2,"type":"hello","version":1,"later":[{"x":1}]})",
                 R"({"id":2,"type":"hello","version":1})"},
        Exchange{"invalid JSON", R"({"id":3,"type":"hello",})", Error(0, "bad-request")},
        Exchange{"invalid UTF-8",
                 "{\"id\":3,\"type\":\"search\",\"origin\":\"file://\",\"query\":\"\xC3\x28\"}",
                 Error(0, "bad-request")},
        Exchange{"not an object", "[1]", Error(0, "bad-request")},
        Exchange{"empty message", "", Error(0, "bad-request")},
        Exchange{"no id", R"({"type":"hello","version":1})", Error(0, "bad-request")},
        Exchange{"id zero", R"({"id":0,"type":"hello","version":1})", Error(0, "bad-request")},
        Exchange{"id not an integer", R"({"id":1.5,"type":"hello","version":1})", Error(0, "bad-request")},
        Exchange{"id a text", R"({"id":"4","type":"hello","version":1})", Error(0, "bad-request")},
        Exchange{"duplicate member", R"({"id":4,"id":4,"type":"hello","version":1})",
                 Error(0, "bad-request")},
        Exchange{"no type", R"({"id":4})", Error(4, "bad-request")},
        Exchange{"unknown type", R"({"id":4,"type":"format"})", Error(4, "bad-request")},
        Exchange{"hello without version", R"({"id":4,"type":"hello"})", Error(4, "bad-request")},
        Exchange{"no origin", R"({"id":5,"type":"search","query":"a"})", Error(5, "bad-request")},
        Exchange{"origin not listed",
                 R"({"id":5,"type":"search","origin":"http://127.0.0.1:8080","query":"a"})",
                 Error(5, "not-allowed")},
        Exchange{"query not a text", R"({"id":5,"type":"search","origin":"file://","query":7})",
                 Error(5, "bad-request")},
        Exchange{"empty query", Search(""), Error(5, "bad-request")},
        Exchange{"query of 2,047 bytes", Search(Repeated("q", 2047)),
                 R"({"id":5,"type":"searched","agent":false})"},
        Exchange{"query of 2,048 bytes", Search(Repeated("q", 2048)), Error(5, "too-long")},
        Exchange{"Cyrillic query of 2,047 bytes", Search(Repeated(kCyrillicLetter, 2047)),
                 R"({"id":5,"type":"searched","agent":false})"},
        Exchange{"Cyrillic query of 2,048 bytes", Search(Repeated(kCyrillicLetter, 2048)),
                 Error(5, "too-long")},
        Exchange{"query outside the code page", Search("a" + kJapaneseLetter), Error(5, "code-page")},
        Exchange{"escaped character outside the code page", Search(R"(\u00e9)"), Error(5, "code-page")},
        Exchange{"base of 259 bytes", Start(Repeated("b", 259)),
                 R"({"id":6,"type":"started","agent":false})"},
        Exchange{"base of 260 bytes", Start(Repeated("b", 260)), Error(6, "too-long")},
        Exchange{"base outside the code page", Start(kJapaneseLetter), Error(6, "code-page")},
        Exchange{"base not a text", R"({"id":6,"type":"start","origin":"file://","base":null})",
                 Error(6, "bad-request")},
        Exchange{"document query of 1,008 bytes", Document(Repeated("d", 1008)),
                 R"({"id":7,"type":"document","agent":false})"},
        Exchange{"document query of 1,009 bytes", Document(Repeated("d", 1009)), Error(7, "too-long")},
        Exchange{"document query outside the code page", Document(kJapaneseLetter), Error(7, "code-page")},
        Exchange{"document handle over 32 bits",
                 Document("q", R"("document":2147483648,"area":2,"state":false)"), Error(7, "bad-request")},
        Exchange{"area missing", Document("q", R"("document":5,"state":false)"), Error(7, "bad-request")},
        Exchange{"state not a boolean", Document("q", R"("document":5,"area":2,"state":"yes")"),
                 Error(7, "bad-request")}),
    [](const testing::TestParamInfo<Exchange>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(Hostile, AMessageOverTheCapIsReadPastAndRefusedAndTheNextIsAnswered) {
    HostClient host;
    ASSERT_TRUE(host);
    host.Send(std::string(64 * 1024 + 1, ' '));
    const std::string answer = host.Receive();
    EXPECT_EQ(answer.substr(0, Error(0, "bad-request").size()), Error(0, "bad-request")) << answer;
    EXPECT_EQ(host.Ask(R"({"id":8,"type":"hello","version":1})"), R"({"id":8,"type":"hello","version":1})");
}

TEST_F(Hostile, AMessageOfExactlyTheCapIsRead) {
    HostClient host;
    ASSERT_TRUE(host);
    const std::string hello = R"({"id":9,"type":"hello","version":1})";
    EXPECT_EQ(host.Ask(hello + std::string(64 * 1024 - hello.size(), ' ')), hello);
}

TEST_F(Hostile, InputClosedInsideAMessageEndsTheHostWithoutAnAnswer) {
    HostClient host;
    ASSERT_TRUE(host);
    host.SendBytes(Framed(R"({"id":1,"type":"hello","version":1})").substr(0, 20));
    EXPECT_EQ(host.CloseInputAndReadRest(), "");
    EXPECT_EQ(host.ExitCode(), 0u);
}

TEST_F(Hostile, InputClosedInsideALengthEndsTheHostWithoutAnAnswer) {
    HostClient host;
    ASSERT_TRUE(host);
    host.SendBytes(std::string("\x10\x00", 2));
    EXPECT_EQ(host.CloseInputAndReadRest(), "");
    EXPECT_EQ(host.ExitCode(), 0u);
}

TEST_F(Hostile, AnOverlongLengthWhoseBytesNeverComeEndsTheHostWhenInputCloses) {
    HostClient host;
    ASSERT_TRUE(host);
    host.SendBytes(std::string("\xFF\xFF\xFF\x7F", 4) + "{\"id\":1}");
    EXPECT_EQ(host.CloseInputAndReadRest(), "");
    EXPECT_EQ(host.ExitCode(), 0u);
}

TEST_F(Hostile, RequestsOneAfterTheOtherAreAnsweredInOrder) {
    HostClient host;
    ASSERT_TRUE(host);
    host.SendBytes(Framed(R"({"id":1,"type":"hello","version":1})") + Framed("nonsense") +
                   Framed(R"({"id":3,"type":"hello","version":1})"));
    EXPECT_EQ(host.Receive(), R"({"id":1,"type":"hello","version":1})");
    EXPECT_EQ(host.Receive().substr(0, Error(0, "bad-request").size()), Error(0, "bad-request"));
    EXPECT_EQ(host.Receive(), R"({"id":3,"type":"hello","version":1})");
}

}  // namespace
}  // namespace host_test
