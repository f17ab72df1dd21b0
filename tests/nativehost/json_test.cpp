// The host's JSON reader takes exactly the texts of the JSON grammar in UTF-8 and nothing else,
// and its writer gives texts that the reader reads back to the same values.
#include <gtest/gtest.h>

#include <string>

#include "nativehost/json.h"

namespace {

struct TextCase {
    const char* name;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class Accepted : public testing::TestWithParam<TextCase> {};
class Refused : public testing::TestWithParam<TextCase> {};

TEST_P(Accepted, IsReadAsOneValue) {
    JsonValue value;
    EXPECT_TRUE(ParseJson(GetParam().text, value)) << GetParam().text;
}

TEST_P(Refused, IsNotReadAtAll) {
    JsonValue value;
    EXPECT_FALSE(ParseJson(GetParam().text, value)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Json, Accepted,
    testing::Values(TextCase{"object", R"({"id": 1, "type": "hello"})"}, TextCase{"empty object", "{}"},
                    TextCase{"blanks around", " \t\r\n{ } \n"},
                    TextCase{"nested", R"({"a":[1,[2,{"b":null}]]})"},
                    TextCase{"literals", "[true,false,null]"},
                    TextCase{"numbers", "[0,-0,12,-3.5,1e3,2E-2,1.5e+2]"},
                    TextCase{"escapes", R"(["\"\\\/\b\f\n\r\t\u0041\u00e9"])"},
                    TextCase{"surrogate pair", R"(["\ud83d\ude00"])"},
                    TextCase{"raw Cyrillic", "[\"\xD0\xBF\xD0\xBE\xD0\xB8\xD1\x81\xD0\xBA\"]"},
                    TextCase{"four-byte UTF-8", "[\"\xF0\x9F\x98\x80\"]"}, TextCase{"bare string", R"("x")"},
                    TextCase{"32 levels", std::string(32, '[') + std::string(32, ']')}),
    [](const testing::TestParamInfo<TextCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

INSTANTIATE_TEST_SUITE_P(
    Json, Refused,
    testing::Values(
        TextCase{"empty", ""}, TextCase{"blanks only", "  "}, TextCase{"two values", "{} {}"},
        TextCase{"trailing comma in object", R"({"a":1,})"}, TextCase{"trailing comma in array", "[1,]"},
        TextCase{"unquoted name", "{a:1}"}, TextCase{"single quotes", "['a']"},
        TextCase{"unclosed object", R"({"a":1)"}, TextCase{"unclosed string", R"(["abc)"},
        TextCase{"leading zero", "[01]"}, TextCase{"bare minus", "[-]"}, TextCase{"bare dot", "[1.]"},
        TextCase{"plus sign", "[+1]"}, TextCase{"hex number", "[0x10]"}, TextCase{"NaN", "[NaN]"},
        TextCase{"huge number", "[1e999]"}, TextCase{"bad literal", "[tru]"},
        TextCase{"control character in string", "[\"a\x01\"]"}, TextCase{"bad escape", R"(["\x41"])"},
        TextCase{"short unicode escape", R"(["\u41"])"}, TextCase{"lone high surrogate", R"(["\ud83d"])"},
        TextCase{"lone low surrogate", R"(["\ude00"])"},
        TextCase{"high surrogate then letter", R"(["\ud83dA"])"},
        TextCase{"duplicate member", R"({"id":1,"id":2})"}, TextCase{"invalid UTF-8 byte", "[\"\xFF\"]"},
        TextCase{"cut UTF-8 sequence", "[\"\xD0\"]"}, TextCase{"overlong UTF-8", "[\"\xC0\xAF\"]"},
        TextCase{"UTF-8 surrogate", "[\"\xED\xA0\x80\"]"},
        TextCase{"above U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
        TextCase{"Latin-1 byte outside strings", "[1]\xE9"},
        TextCase{"NUL after value", std::string("{}\0", 3)},
        TextCase{"33 levels", std::string(33, '[') + std::string(33, ']')}),
    [](const testing::TestParamInfo<TextCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(JsonValues, MembersNumbersAndStringsReadAsWritten) {
    JsonValue value;
    ASSERT_TRUE(ParseJson(R"({"id": 7, "query": "a\"b\u0436", "state": true, "area": -2147483648, "x": 1.5})",
                          value));
    ASSERT_NE(value.Find("id"), nullptr);
    EXPECT_TRUE(value.Find("id")->IsIntegerIn(1, 10));
    EXPECT_EQ(value.Find("query")->string(), "a\"b\xD0\xB6");
    EXPECT_TRUE(value.Find("state")->IsBoolean());
    EXPECT_TRUE(value.Find("state")->boolean());
    EXPECT_TRUE(value.Find("area")->IsIntegerIn(-2147483648.0, 2147483647.0));
    EXPECT_FALSE(value.Find("x")->IsIntegerIn(-10, 10)) << "1.5 is no integer";
    EXPECT_EQ(value.Find("missing"), nullptr);
}

TEST(JsonValues, TheWriterEscapesWhatTheGrammarAsksAndKeepsTheOrderOfMembers) {
    JsonValue object = JsonValue::Object();
    object.Set("id", JsonValue::Number(3));
    object.Set("text", JsonValue::String("q\"\\\n\x01\xD0\xB6"));
    object.Set("list", JsonValue::Array({JsonValue::Boolean(false), JsonValue(), JsonValue::Number(-1)}));
    const std::string written = WriteJson(object);
    EXPECT_EQ(written, "{\"id\":3,\"text\":\"q\\\"\\\\\\n\\u0001\xD0\xB6\",\"list\":[false,null,-1]}");
    JsonValue back;
    ASSERT_TRUE(ParseJson(written, back));
    EXPECT_EQ(back.Find("text")->string(), "q\"\\\n\x01\xD0\xB6");
}

}  // namespace
