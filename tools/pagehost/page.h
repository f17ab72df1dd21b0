// An HTML page as pagehost reads it: its embed tags, with their attributes exactly as the page
// writes them, and the plain text around them in blocks, in page order.
#pragma once

#include <string>
#include <vector>

struct Attribute {
    std::string name;   // as written, case kept
    std::string value;  // character references decoded; empty when the attribute has no value
};

struct EmbedTag {
    std::vector<Attribute> attributes;  // page order, duplicates kept

    // The first attribute of that name, compared without regard to ASCII case as HTML does;
    // null when absent.
    const std::string* Find(const std::string& name) const;
};

// Every embed tag outside comments, in page order.  A tag left open at the end of the page is
// not a tag.
std::vector<EmbedTag> FindEmbedTags(const std::string& html);

// A run of the page's text or an embed, in page order.  Text is in the page's code page, its
// blanks collapsed, line breaks as '\n'.
struct PageBlock {
    enum Kind { kText, kEmbed } kind = kText;
    int heading = 0;   // 1 to 6 for the text of a heading, else 0
    std::string text;  // kText
    size_t embed = 0;  // kEmbed: index into PageContent::embeds
};

struct PageContent {
    std::string title;  // the title element's text
    std::vector<EmbedTag> embeds;
    std::vector<PageBlock> blocks;
};

// The page's embeds and text.  Markup other than embeds, headings, paragraph-like blocks and
// line breaks is left out; so are comments and the contents of title, script and style.
PageContent ReadPage(const std::string& html);
