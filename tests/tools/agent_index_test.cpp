// The agent's index of a search area: which documents a query finds, without reading files.
#include "tools/agent/search_index.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace {

AreaIndex SampleIndex() {
    AreaIndex index;
    index.Add("C:\\a.txt", "First title\r\nalpha beta alpha\r\n");
    index.Add("C:\\b.txt", "\r\n  Second  \r\nBETA gamma\r\n");
    index.Add("C:\\c.txt", "alpha, gamma; BETA.\r\n");
    index.Add("C:\\d.txt", "");
    return index;
}

struct FindCase {
    const char* name;
    const char* query;
    std::vector<std::size_t> found;
};

class AreaIndexFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(AreaIndexFindTest, FindsTheDocumentsHoldingEveryWord) {
    EXPECT_EQ(SampleIndex().Find(QueryWords(GetParam().query)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Agent, AreaIndexFindTest,
                         ::testing::Values(FindCase{"OneWord", "beta", {0, 1, 2}},
                                           FindCase{"TwoWords", "gamma alpha", {2}},
                                           FindCase{"AnyCase", "ALPHA Beta", {0, 2}},
                                           FindCase{"RepeatedWord", "gamma gamma", {1, 2}},
                                           FindCase{"UnknownWord", "alpha delta", {}},
                                           FindCase{"NoWords", " ;, ", {}},
                                           FindCase{"PartOfAWord", "alph", {}}),
                         support::CaseName());

TEST(AreaIndexTest, CyrillicWordsAreFoundWithoutCase) {
    AreaIndex index;
    index.Add("C:\\ru.txt", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n");  // Привет мир
    EXPECT_EQ(index.Find(QueryWords("\xEF\xD0\xC8\xC2\xC5\xD2")), std::vector<std::size_t>{0});
}

TEST(AreaIndexTest, TitleIsTheFirstLineWithTextElseTheFileName) {
    AreaIndex index = SampleIndex();
    ASSERT_EQ(index.Size(), 4u);
    EXPECT_EQ(index.Document(0).title, "First title");
    EXPECT_EQ(index.Document(1).title, "Second");
    EXPECT_EQ(index.Document(3).title, "d.txt");
    EXPECT_EQ(index.Document(3).path, "C:\\d.txt");
}

}  // namespace
