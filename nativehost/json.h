// A small strict JSON reader and writer for the host's messages: the whole text is one value
// (RFC 8259 grammar, nothing before or after it but blanks), strings are valid UTF-8 and come out
// as UTF-8 with their escapes resolved (a lone surrogate escape is refused), nesting is bounded.
// Numbers keep their value as a double and say whether they are an exact integer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonValue {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue Boolean(bool value);
    static JsonValue Number(double value);
    static JsonValue String(std::string utf8);
    static JsonValue Array(std::vector<JsonValue> items = {});
    static JsonValue Object();

    Kind kind() const { return m_kind; }
    bool IsString() const { return m_kind == Kind::String; }
    bool IsBoolean() const { return m_kind == Kind::Boolean; }
    // A number without a fraction within [minimum, maximum].
    bool IsIntegerIn(double minimum, double maximum) const;

    bool boolean() const { return m_boolean; }
    double number() const { return m_number; }
    const std::string& string() const { return m_string; }
    const std::vector<JsonValue>& items() const { return m_items; }  // an object's values too
    const std::vector<std::string>& names() const { return m_names; }

    // An object's member, or null when it has none of that name.
    const JsonValue* Find(std::string_view name) const;
    // Adds a member to an object (keeps the order of addition) or an item to an array.
    JsonValue& Set(std::string name, JsonValue value);
    JsonValue& Append(JsonValue value);

private:
    Kind m_kind = Kind::Null;
    bool m_boolean = false;
    double m_number = 0;
    std::string m_string;
    std::vector<JsonValue> m_items;    // an array's items, an object's values
    std::vector<std::string> m_names;  // an object's member names, beside m_items
};

// The deepest nesting of arrays and objects read; the host's requests use two levels.
constexpr int kJsonMaxDepth = 32;

// False for anything that is not exactly one JSON value; an object that names a member twice is
// refused too, so that no reader of it can take another value than the host did.
bool ParseJson(std::string_view text, JsonValue& value);

// Compact JSON; non-ASCII characters are written as they are (UTF-8).
std::string WriteJson(const JsonValue& value);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
