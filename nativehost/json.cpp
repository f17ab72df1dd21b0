#include "nativehost/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

JsonValue JsonValue::Boolean(bool value) {
    JsonValue made;
    made.m_kind = Kind::Boolean;
    made.m_boolean = value;
    return made;
}

JsonValue JsonValue::Number(double value) {
    JsonValue made;
    made.m_kind = Kind::Number;
    made.m_number = value;
    return made;
}

JsonValue JsonValue::String(std::string utf8) {
    JsonValue made;
    made.m_kind = Kind::String;
    made.m_string = std::move(utf8);
    return made;
}

JsonValue JsonValue::Array(std::vector<JsonValue> items) {
    JsonValue made;
    made.m_kind = Kind::Array;
    made.m_items = std::move(items);
    return made;
}

JsonValue JsonValue::Object() {
    JsonValue made;
    made.m_kind = Kind::Object;
    return made;
}

bool JsonValue::IsIntegerIn(double minimum, double maximum) const {
    return m_kind == Kind::Number && std::floor(m_number) == m_number && m_number >= minimum &&
           m_number <= maximum;
}

const JsonValue* JsonValue::Find(std::string_view name) const {
    if (m_kind != Kind::Object) return nullptr;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return &m_items[i];
    return nullptr;
}

JsonValue& JsonValue::Set(std::string name, JsonValue value) {
    m_names.push_back(std::move(name));
    m_items.push_back(std::move(value));
    return *this;
}

JsonValue& JsonValue::Append(JsonValue value) {
    m_items.push_back(std::move(value));
    return *this;
}

namespace {

// Length of the UTF-8 sequence at the start of bytes, 0 when it is not well-formed.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    bool Document(JsonValue& value) {
        SkipBlanks();
        if (!Value(value, 0)) return false;
        SkipBlanks();
        return m_at == m_text.size();
    }

private:
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++m_at;
    }

    bool Literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        if (depth >= kJsonMaxDepth) return false;
        switch (Peek()) {
        case '{': return ObjectValue(value, depth);
        case '[': return ArrayValue(value, depth);
        case '"': {
            std::string text;
            if (!StringValue(text)) return false;
            value = JsonValue::String(std::move(text));
            return true;
        }
        case 't': value = JsonValue::Boolean(true); return Literal("true");
        case 'f': value = JsonValue::Boolean(false); return Literal("false");
        case 'n': value = JsonValue(); return Literal("null");
        default: return NumberValue(value);
        }
    }

    bool ObjectValue(JsonValue& value, int depth) {
        ++m_at;  // {
        value = JsonValue::Object();
        SkipBlanks();
        if (Peek() == '}') {
            ++m_at;
            return true;
        }
        for (;;) {
            SkipBlanks();
            std::string name;
            if (Peek() != '"' || !StringValue(name)) return false;
            if (value.Find(name)) return false;
            SkipBlanks();
            if (Peek() != ':') return false;
            ++m_at;
            SkipBlanks();
            JsonValue member;
            if (!Value(member, depth + 1)) return false;
            value.Set(std::move(name), std::move(member));
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() != '}') return false;
            ++m_at;
            return true;
        }
    }

    bool ArrayValue(JsonValue& value, int depth) {
        ++m_at;  // [
        value = JsonValue::Array();
        SkipBlanks();
        if (Peek() == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            SkipBlanks();
            JsonValue item;
            if (!Value(item, depth + 1)) return false;
            value.Append(std::move(item));
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() != ']') return false;
            ++m_at;
            return true;
        }
    }

    bool Hex4(unsigned long& code) {
        if (m_text.size() - m_at < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool Escape(std::string& out) {
        const char c = Peek();
        ++m_at;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        unsigned long code;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned long low;
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    bool StringValue(std::string& out) {
        ++m_at;  // "
        for (;;) {
            if (AtEnd()) return false;
            const unsigned char c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++m_at;
                if (!Escape(out)) return false;
                continue;
            }
            const std::size_t length = Utf8SequenceLength(m_text.substr(m_at));
            if (length == 0) return false;
            out.append(m_text.substr(m_at, length));
            m_at += length;
        }
    }

    bool Digits() {
        const std::size_t start = m_at;
        while (Peek() >= '0' && Peek() <= '9') ++m_at;
        return m_at > start;
    }

    bool NumberValue(JsonValue& value) {
        const std::size_t start = m_at;
        if (Peek() == '-') ++m_at;
        if (Peek() == '0') {
            ++m_at;
        } else if (!Digits()) {
            return false;
        }
        if (Peek() == '.') {
            ++m_at;
            if (!Digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            if (Peek() == '+' || Peek() == '-') ++m_at;
            if (!Digits()) return false;
        }
        const std::string digits(m_text.substr(start, m_at - start));
        value = JsonValue::Number(std::strtod(digits.c_str(), nullptr));
        return std::isfinite(value.number());
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

void WriteString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void WriteNumber(std::string& out, double number) {
    char text[32];
    if (std::floor(number) == number && std::fabs(number) < 9007199254740992.0)
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.17g", number);
    out += text;
}

}  // namespace

bool ParseJson(std::string_view text, JsonValue& value) { return Parser(text).Document(value); }

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}

namespace {

void Write(std::string& out, const JsonValue& value) {
    switch (value.kind()) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Boolean: out += value.boolean() ? "true" : "false"; break;
    case JsonValue::Kind::Number: WriteNumber(out, value.number()); break;
    case JsonValue::Kind::String: WriteString(out, value.string()); break;
    case JsonValue::Kind::Array:
        out += '[';
        for (std::size_t i = 0; i < value.items().size(); ++i) {
            if (i) out += ',';
            Write(out, value.items()[i]);
        }
        out += ']';
        break;
    case JsonValue::Kind::Object:
        out += '{';
        for (std::size_t i = 0; i < value.names().size(); ++i) {
            if (i) out += ',';
            WriteString(out, value.names()[i]);
            out += ':';
            Write(out, value.items()[i]);
        }
        out += '}';
        break;
    }
}

}  // namespace

std::string WriteJson(const JsonValue& value) {
    std::string out;
    Write(out, value);
    return out;
}
