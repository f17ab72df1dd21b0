#include "tools/pagehost/page.h"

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

bool StartsWithIgnoringCase(const std::string& text, size_t at, const char* prefix) {
    size_t n = strlen(prefix);
    if (text.size() - at < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (LowerAscii(text[at + i]) != prefix[i]) return false;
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

}  // namespace

const std::string* EmbedTag::Find(const std::string& name) const {
    for (const Attribute& a : attributes)
        if (EqualsIgnoringCase(a.name, name)) return &a.value;
    return nullptr;
}

std::vector<EmbedTag> FindEmbedTags(const std::string& html) {
    std::vector<EmbedTag> tags;
    size_t p = 0;
    while ((p = html.find('<', p)) != std::string::npos) {
        if (html.compare(p, 4, "<!--") == 0) {
            size_t end = html.find("-->", p + 4);
            if (end == std::string::npos) break;
            p = end + 3;
            continue;
        }
        size_t nameEnd = p + 6;
        if (!StartsWithIgnoringCase(html, p + 1, "embed") ||
            (nameEnd < html.size() && !IsSpace(html[nameEnd]) && html[nameEnd] != '/' &&
             html[nameEnd] != '>')) {
            ++p;
            continue;
        }
        EmbedTag tag;
        size_t after = ReadAttributes(html, nameEnd, &tag);
        if (after == std::string::npos) break;
        tags.push_back(std::move(tag));
        p = after;
    }
    return tags;
}
