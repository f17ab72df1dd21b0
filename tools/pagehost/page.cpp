#include "tools/pagehost/page.h"

#include <cctype>
#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// One character reference at text[at] (which is '&'); answers the decoded byte and the length
// consumed, or a length of 0 when the text there is not a reference this host knows.
size_t DecodeReference(const std::string& text, size_t at, char* decoded) {
    static const struct {
        const char* name;
        char byte;
    } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& n : named)
        if (text.compare(at, strlen(n.name), n.name) == 0) {
            *decoded = n.byte;
            return strlen(n.name);
        }
    if (text.compare(at, 2, "&#") != 0) return 0;
    size_t p = at + 2;
    bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
    if (hex) ++p;
    size_t digitsStart = p;
    unsigned long code = 0;
    while (p < text.size() && p - digitsStart < 6) {
        char c = LowerAscii(text[p]);
        int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) break;
        code = code * (hex ? 16 : 10) + unsigned(digit);
        ++p;
    }
    // Only single-byte characters are decoded: values are bytes in the page's code page.
    if (p == digitsStart || p >= text.size() || text[p] != ';' || code > 255) return 0;
    *decoded = char(code);
    return p + 1 - at;
}

std::string DecodeReferences(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        char decoded;
        size_t used = raw[i] == '&' ? DecodeReference(raw, i, &decoded) : 0;
        if (used) {
            out += decoded;
            i += used;
        } else {
            out += raw[i++];
        }
    }
    return out;
}

// Reads the attributes of a tag whose name ends at `at`; answers the position after the
// closing '>', or npos when the page ends first.
size_t ReadAttributes(const std::string& html, size_t at, EmbedTag* tag) {
    size_t p = at;
    for (;;) {
        while (p < html.size() && (IsSpace(html[p]) || html[p] == '/')) ++p;
        if (p >= html.size()) return std::string::npos;
        if (html[p] == '>') return p + 1;
        size_t nameStart = p;
        while (p < html.size() && !IsSpace(html[p]) && html[p] != '/' && html[p] != '>' &&
               (html[p] != '=' || p == nameStart))
            ++p;
        Attribute attribute{html.substr(nameStart, p - nameStart), {}};
        size_t afterName = p;
        while (p < html.size() && IsSpace(html[p])) ++p;
        if (p < html.size() && html[p] == '=') {
            ++p;
            while (p < html.size() && IsSpace(html[p])) ++p;
            if (p >= html.size()) return std::string::npos;
            size_t valueStart, valueEnd;
            if (html[p] == '"' || html[p] == '\'') {
                valueStart = p + 1;
                valueEnd = html.find(html[p], valueStart);
                if (valueEnd == std::string::npos) return std::string::npos;
                p = valueEnd + 1;
            } else {
                valueStart = p;
                while (p < html.size() && !IsSpace(html[p]) && html[p] != '>') ++p;
                valueEnd = p;
            }
            attribute.value = DecodeReferences(html.substr(valueStart, valueEnd - valueStart));
        } else {
            p = afterName;
        }
        tag->attributes.push_back(std::move(attribute));
    }
}

// The lower-case name of the tag at html[at] (which is '<'), with a leading '/' for an end
// tag; empty when the '<' starts no tag.
std::string TagName(const std::string& html, size_t at) {
    size_t p = at + 1;
    std::string name;
    if (p < html.size() && html[p] == '/') name += html[p++];
    while (p < html.size() && (isalnum(static_cast<unsigned char>(html[p])) || html[p] == '!'))
        name += LowerAscii(html[p++]);
    return name.size() > (name[0] == '/' ? 1u : 0u) ? name : std::string();
}

bool IsHeading(const std::string& name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Elements that start a new block of text where they begin and where they end.
bool StartsBlock(const std::string& name) {
    static const char* const blocks[] = {"p",    "div",        "li",     "ul",    "ol",  "dl",
                                         "dt",   "dd",         "tr",     "table", "hr",  "pre",
                                         "body", "blockquote", "center", "form",  "html"};
    for (const char* block : blocks)
        if (name == block) return true;
    return false;
}

// Collects the page's text into blocks: blanks collapse into one, a block's lines are trimmed.
class TextBlocks {
public:
    explicit TextBlocks(std::vector<PageBlock>* blocks) : blocks_(blocks) {}

    void Append(const std::string& raw) {
        for (char c : DecodeReferences(raw)) {
            if (IsSpace(c)) {
                if (!text_.empty() && text_.back() != ' ' && text_.back() != '\n') text_ += ' ';
            } else {
                text_ += c;
            }
        }
    }
    void LineBreak() {
        TrimLineEnd();
        text_ += '\n';
    }
    // Ends the current block; the next text is of the given heading level (0 for none).
    void End(int nextHeading) {
        TrimLineEnd();
        while (!text_.empty() && text_[0] == '\n') text_.erase(0, 1);
        while (!text_.empty() && text_.back() == '\n') text_.pop_back();
        if (!text_.empty()) {
            PageBlock block;
            block.heading = heading_;
            block.text = text_;
            blocks_->push_back(block);
        }
        text_.clear();
        heading_ = nextHeading;
    }

private:
    void TrimLineEnd() {
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    }

    std::vector<PageBlock>* blocks_;
    std::string text_;
    int heading_ = 0;
};

// Where the element whose content is not page text ends: after its end tag, or the page's end.
size_t SkipContent(const std::string& html, size_t from, const std::string& name, std::string* content) {
    for (size_t p = html.find('<', from); p != std::string::npos; p = html.find('<', p + 1)) {
        if (TagName(html, p) != "/" + name) continue;
        *content = html.substr(from, p - from);
        size_t end = html.find('>', p);
        return end == std::string::npos ? html.size() : end + 1;
    }
    *content = html.substr(from);
    return html.size();
}

}  // namespace

const std::string* EmbedTag::Find(const std::string& name) const {
    for (const Attribute& a : attributes)
        if (EqualsIgnoringCase(a.name, name)) return &a.value;
    return nullptr;
}

std::vector<EmbedTag> FindEmbedTags(const std::string& html) { return ReadPage(html).embeds; }

PageContent ReadPage(const std::string& html) {
    PageContent page;
    TextBlocks text(&page.blocks);
    size_t p = 0;
    bool cut = false;  // the page ends inside a tag or comment, which is no text
    for (size_t lt; !cut && (lt = html.find('<', p)) != std::string::npos;) {
        text.Append(html.substr(p, lt - p));
        p = lt;
        if (html.compare(p, 4, "<!--") == 0) {
            size_t end = html.find("-->", p + 4);
            cut = end == std::string::npos;
            p = cut ? p : end + 3;
            continue;
        }
        const std::string name = TagName(html, p);
        if (name.empty()) {
            text.Append("<");
            ++p;
            continue;
        }
        if (name == "embed") {
            EmbedTag tag;
            size_t after = ReadAttributes(html, p + 6, &tag);
            cut = after == std::string::npos;
            if (cut) continue;
            text.End(0);
            PageBlock block;
            block.kind = PageBlock::kEmbed;
            block.embed = page.embeds.size();
            page.blocks.push_back(block);
            page.embeds.push_back(std::move(tag));
            p = after;
            continue;
        }
        size_t end = html.find('>', p);
        cut = end == std::string::npos;
        if (cut) continue;
        p = end + 1;
        const bool endTag = name[0] == '/';
        const std::string element = endTag ? name.substr(1) : name;
        if (!endTag && (element == "title" || element == "script" || element == "style")) {
            std::string content;
            p = SkipContent(html, p, element, &content);
            if (element == "title") {
                std::vector<PageBlock> titleBlocks;
                TextBlocks title(&titleBlocks);
                title.Append(content);
                title.End(0);
                if (!titleBlocks.empty()) page.title = titleBlocks[0].text;
            }
        } else if (IsHeading(element)) {
            text.End(endTag ? 0 : element[1] - '0');
        } else if (element == "br") {
            text.LineBreak();
        } else if (StartsBlock(element)) {
            text.End(0);
        }
    }
    if (!cut) text.Append(html.substr(p));
    text.End(0);
    return page;
}
