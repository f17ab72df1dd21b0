// The attributes of one embed tag: byte strings in the browser's code page, kept in
// ascending byte order so that the control receives its properties in a fixed order.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class AttributeMap {
public:
    // Unsigned byte order over the common part, the shorter key first; no case or
    // locale processing, so "B" sorts before "a" and bytes above 127 after ASCII.
    struct ByteOrder {
        using is_transparent = void;
        bool operator()(std::string_view left, std::string_view right) const;
    };
    using Entries = std::map<std::string, std::string, ByteOrder>;

    // Inserts the pair, or replaces the value of a present key in place.
    void Set(std::string_view key, std::string_view value);
    // The stored value of exactly this key, or null when it is absent.
    const std::string* Find(std::string_view key) const;

    Entries::const_iterator begin() const { return m_mapEntries.begin(); }
    Entries::const_iterator end() const { return m_mapEntries.end(); }
    std::size_t size() const { return m_mapEntries.size(); }

private:
    Entries m_mapEntries;
};
