#include "plugin/attribute_map.h"

#include <algorithm>
#include <cstring>

bool AttributeMap::ByteOrder::operator()(std::string_view left, std::string_view right) const {
    const std::size_t common = std::min(left.size(), right.size());
    // memcmp compares as unsigned char, which is the order the tag's keys are walked in.
    const int order = common ? std::memcmp(left.data(), right.data(), common) : 0;
    return order != 0 ? order < 0 : left.size() < right.size();
}

void AttributeMap::Set(std::string_view key, std::string_view value) {
    auto found = m_mapEntries.find(key);
    if (found != m_mapEntries.end())
        found->second.assign(value);
    else
        m_mapEntries.emplace(std::string(key), std::string(value));
}

const std::string* AttributeMap::Find(std::string_view key) const {
    auto found = m_mapEntries.find(key);
    return found != m_mapEntries.end() ? &found->second : nullptr;
}
