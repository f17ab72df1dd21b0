// The embed tag's attributes as the instantiation walks them: byte order, exact lookup,
// last duplicate wins.  Portable: runs in the cross build and under the host's sanitizers.
#include "plugin/attribute_map.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Walk(const AttributeMap& map) {
    Pairs pairs;
    for (const auto& entry : map) pairs.emplace_back(entry.first, entry.second);
    return pairs;
}

AttributeMap Filled(const Pairs& sets) {
    AttributeMap map;
    for (const auto& [key, value] : sets) map.Set(key, value);
    return map;
}

struct OrderCase {
    const char* behaviour;
    Pairs sets;      // in the order the browser lists them
    Pairs expected;  // as the instantiation walks them
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.behaviour; }

class AttributeOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(AttributeOrder, WalksKeysInByteOrderWithLastValueOfADuplicate) {
    EXPECT_EQ(Walk(Filled(GetParam().sets)), GetParam().expected) << GetParam().behaviour;
}

const std::string kHigh = "\xE0\xE1";  // Cyrillic letters in code page 1251

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeOrder,
    testing::Values(OrderCase{"a later duplicate replaces the value in place",
                              {{"a", "1"}, {"b", "2"}, {"a", "3"}},
                              {{"a", "3"}, {"b", "2"}}},
                    OrderCase{"upper case sorts before lower case",
                              {{"a", "first"}, {"B", "x"}, {"a", "second"}},
                              {{"B", "x"}, {"a", "second"}}},
                    OrderCase{"the empty key is a key and sorts first",
                              {{"z", "1"}, {"", "empty"}, {"A", "2"}},
                              {{"", "empty"}, {"A", "2"}, {"z", "1"}}},
                    OrderCase{"bytes above 127 sort after every ASCII key",
                              {{kHigh, "cyr"}, {"~", "tilde"}, {"\x7F", "del"}},
                              {{"~", "tilde"}, {"\x7F", "del"}, {kHigh, "cyr"}}},
                    OrderCase{"a prefix sorts before its extensions",
                              {{"classid2", "b"}, {"classid", "a"}, {"class", "c"}},
                              {{"class", "c"}, {"classid", "a"}, {"classid2", "b"}}},
                    OrderCase{"keys differing only in case are different keys",
                              {{"CLASSID", "upper"}, {"classid", "lower"}, {"ClassId", "mixed"}},
                              {{"CLASSID", "upper"}, {"ClassId", "mixed"}, {"classid", "lower"}}},
                    OrderCase{"empty values are kept as empty texts",
                              {{"width", ""}, {"height", "10"}},
                              {{"height", "10"}, {"width", ""}}},
                    OrderCase{"a key with an embedded zero byte is longer than its prefix",
                              {{std::string("k\0x", 3), "long"}, {"k", "short"}},
                              {{"k", "short"}, {std::string("k\0x", 3), "long"}}}));

struct FindCase {
    const char* behaviour;
    std::string key;
    const char* expected;  // null: reported absent
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.behaviour; }

class AttributeLookup : public testing::TestWithParam<FindCase> {};

TEST_P(AttributeLookup, FindsOnlyTheExactKey) {
    const AttributeMap map = Filled({{"classid", "1234"}, {"CLASSID", "upper"}, {"", "e"}, {kHigh, "cyr"}});
    const std::string* value = map.Find(GetParam().key);
    if (GetParam().expected) {
        ASSERT_NE(value, nullptr) << GetParam().behaviour;
        EXPECT_EQ(*value, GetParam().expected) << GetParam().behaviour;
    } else {
        EXPECT_EQ(value, nullptr) << GetParam().behaviour << ": found " << *value;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AttributeLookup,
                         testing::Values(FindCase{"exact key", "classid", "1234"},
                                         FindCase{"all capitals is another key", "CLASSID", "upper"},
                                         FindCase{"mixed case is absent", "ClassId", nullptr},
                                         FindCase{"no trimming", " classid", nullptr},
                                         FindCase{"a prefix is absent", "class", nullptr},
                                         FindCase{"an extension is absent", "classid ", nullptr},
                                         FindCase{"the empty key", "", "e"},
                                         FindCase{"high bytes compare as bytes", kHigh, "cyr"}));

TEST(AttributeMap, ReplacingAValueKeepsOneEntryAndCopiesTheText) {
    AttributeMap map;
    std::string value = "first";
    map.Set("name", value);
    value = "changed by the browser";
    EXPECT_EQ(*map.Find("name"), "first");
    map.Set("name", "");
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(*map.Find("name"), "");
}

}  // namespace
