// The embed tags of an HTML page, with their attributes exactly as the page writes them.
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
