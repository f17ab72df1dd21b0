// How the round-trip fuzzer reads a request from its input: a 2-byte writer capacity, a
// 4-byte search-set index, then items of a 4-byte handle, a kind byte (0 missing text,
// 1 empty text, otherwise a text) and, for a text, the bytes up to the next zero byte.
#pragma once

#include "agentlink/wire/encoder.h"

#include <cstring>
#include <string>
#include <vector>

struct RequestInput {
    std::size_t capacity = 0;
    std::int32_t searchSet = 0;
    struct Item {
        std::int32_t handle;
        bool missing;
        std::string text;
    };
    std::vector<Item> items;
};

inline RequestInput ParseRequestInput(const std::uint8_t* data, std::size_t size) {
    RequestInput input;
    std::size_t at = 0;
    auto take = [&](void* target, std::size_t n) {
        std::memset(target, 0, n);
        std::size_t available = size - at < n ? size - at : n;
        std::memcpy(target, data + at, available);
        at += available;
    };
    std::uint16_t capacity;
    take(&capacity, sizeof capacity);
    input.capacity = capacity;
    take(&input.searchSet, sizeof input.searchSet);
    while (at < size) {
        RequestInput::Item item = {0, false, {}};
        take(&item.handle, sizeof item.handle);
        std::uint8_t kind;
        take(&kind, 1);
        item.missing = kind == 0;
        if (kind > 1) {
            const void* zero = std::memchr(data + at, 0, size - at);
            const std::size_t n = zero ? static_cast<const std::uint8_t*>(zero) - (data + at) : size - at;
            item.text.assign(reinterpret_cast<const char*>(data + at), n);
            at += zero ? n + 1 : n;
        }
        input.items.push_back(std::move(item));
    }
    return input;
}

inline RecordPtr<DocumentRequest> BuildRequest(const RequestInput& input) {
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    request->m_iSearchSet = input.searchSet;
    for (const RequestInput::Item& item : input.items) {
        AppendDocumentItem(*request, item.text.c_str());
        DocumentItem& added = request->m_pItems[request->m_nItems - 1];
        added.m_hDocument = item.handle;
        if (item.missing) {
            Release(added.m_pszQuery);
            added.m_pszQuery = nullptr;
        }
    }
    return request;
}
