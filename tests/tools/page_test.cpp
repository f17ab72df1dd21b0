// How embed tags and their attributes are read from a page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/pagehost/page.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::vector<Pairs> Read(const std::string& html) {
    std::vector<Pairs> tags;
    for (const EmbedTag& tag : FindEmbedTags(html)) {
        Pairs pairs;
        for (const Attribute& a : tag.attributes) pairs.emplace_back(a.name, a.value);
        tags.push_back(pairs);
    }
    return tags;
}

struct PageCase {
    const char* what;
    std::string html;
    std::vector<Pairs> tags;
};

TEST(EmbedTagParsing, ReadsAttributesAsWrittenInPageOrder) {
    const PageCase cases[] = {
        {"quoted and unquoted values",
         "<embed a=1 b=\"two words\" c='3'>",
         {{{"a", "1"}, {"b", "two words"}, {"c", "3"}}}},
        {"case of names and tag kept",
         "<EMBED TYPE=\"x/y\" Src=Data.TXT>",
         {{{"TYPE", "x/y"}, {"Src", "Data.TXT"}}}},
        {"duplicates kept in order", "<embed a=1 b=2 a=3>", {{{"a", "1"}, {"b", "2"}, {"a", "3"}}}},
        {"attribute without value",
         "<embed hidden autostart=false>",
         {{{"hidden", ""}, {"autostart", "false"}}}},
        {"empty quoted value", "<embed a=\"\" b=''>", {{{"a", ""}, {"b", ""}}}},
        {"spaces and lines around =", "<embed\n\ta = \"1\"\r\n  b\n=\n2>", {{{"a", "1"}, {"b", "2"}}}},
        {"self-closing tag", "<embed a=\"1\" />", {{{"a", "1"}}}},
        {"slash ends no unquoted value", "<embed a=1/>", {{{"a", "1/"}}}},
        {"> and quotes inside quotes",
         "<embed a=\"x>y\" b='say \"hi\"'>",
         {{{"a", "x>y"}, {"b", "say \"hi\""}}}},
        {"character references",
         "<embed a=\"x&amp;y &lt;&#65;&#x42;&gt; &unknown; &#300;\">",
         {{{"a", "x&y <AB> &unknown; &#300;"}}}},
        {"bytes above 127 kept",
         "<embed q=\"\xCF\xF0\xE8\xE2\xE5\xF2\">",
         {{{"q", "\xCF\xF0\xE8\xE2\xE5\xF2"}}}},
        {"tag without attributes", "<p><embed></p>", {{}}},
        {"several tags in page order",
         "<embed a=1><p>text</p><Embed b=2></embed><embed c=3>",
         {{{"a", "1"}}, {{"b", "2"}}, {{"c", "3"}}}},
        {"embed in a comment is no tag", "<!-- <embed a=1> --><embed b=2>", {{{"b", "2"}}}},
        {"other tags that start alike", "<embedded a=1><embedx b=2>", {}},
        {"tag left open at the end", "<embed a=1><embed b=\"2>", {{{"a", "1"}}}},
        {"value left open at the end", "<embed a=", {}},
        {"no tag at all", "<html><body>nothing</body></html>", {}},
    };
    for (const PageCase& c : cases) EXPECT_EQ(Read(c.html), c.tags) << c.what;
}

TEST(EmbedTagParsing, FindsAttributesWithoutRegardToCaseFirstOneWins) {
    std::vector<EmbedTag> tags = FindEmbedTags("<embed TYPE=a/b Type=c/d width=10>");
    ASSERT_EQ(tags.size(), 1u);
    const struct {
        const char* name;
        const char* value;  // null: absent
    } lookups[] = {{"type", "a/b"}, {"TYPE", "a/b"}, {"Width", "10"}, {"src", nullptr}};
    for (const auto& l : lookups) {
        const std::string* found = tags[0].Find(l.name);
        if (l.value) {
            ASSERT_NE(found, nullptr) << l.name;
            EXPECT_EQ(*found, l.value) << l.name;
        } else {
            EXPECT_EQ(found, nullptr) << l.name;
        }
    }
}

// The page's blocks as "h1:text", "text" or "embed N", in page order.
std::vector<std::string> Blocks(const std::string& html) {
    std::vector<std::string> out;
    for (const PageBlock& block : ReadPage(html).blocks) {
        if (block.kind == PageBlock::kEmbed)
            out.push_back("embed " + std::to_string(block.embed));
        else
            out.push_back((block.heading ? "h" + std::to_string(block.heading) + ":" : "") + block.text);
    }
    return out;
}

TEST(PageText, KeepsTextHeadingsAndLineBreaksAroundTheEmbeds) {
    const struct {
        const char* what;
        std::string html;
        std::vector<std::string> blocks;
    } cases[] = {
        {"heading, paragraph and embed",
         "<h1>Title</h1><p>Some text</p><embed a=1>",
         {"h1:Title", "Some text", "embed 0"}},
        {"blanks collapse", "<p>  two \r\n\t words  </p>", {"two words"}},
        {"line breaks", "<p>one<br>two<BR/> three</p>", {"one\ntwo\nthree"}},
        {"inline markup joins", "<p>a <b>bold</b> word</p>", {"a bold word"}},
        {"text between embeds", "<embed a=1>between<embed b=2>", {"embed 0", "between", "embed 1"}},
        {"references decoded", "<p>a &amp; b &lt;c&gt;</p>", {"a & b <c>"}},
        {"a lone < is text", "<p>1 < 2</p>", {"1 < 2"}},
        {"title, script, style and comments are not drawn",
         "<head><title>T</title><style>p{}</style></head><script>x<y</script><!-- c --><p>shown</p>",
         {"shown"}},
        {"Cyrillic kept as bytes", "<h2>\xCF\xF0\xE8</h2>", {"h2:\xCF\xF0\xE8"}},
        {"tag left open ends the text", "<p>kept</p><p class=\"x", {"kept"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Blocks(c.html), c.blocks) << c.what;
}

TEST(PageText, ReadsTheTitle) {
    EXPECT_EQ(ReadPage("<title> Search\n results </title><embed>").title, "Search results");
    EXPECT_EQ(ReadPage("<embed>").title, "");
}

}  // namespace
