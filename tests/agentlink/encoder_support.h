// What the encoder's tests and benchmarks observe: heap traffic, thrown HRESULTs, bytes.
#pragma once

#include "agentlink/wire/encoder.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// Records every allocation and release of the link's heap while installed.
class HeapLedger : public HeapObserver {
public:
    HeapLedger() : m_pPrevious(SetHeapObserver(this)) {}
    ~HeapLedger() { SetHeapObserver(m_pPrevious); }
    HeapLedger(const HeapLedger&) = delete;
    HeapLedger& operator=(const HeapLedger&) = delete;

    void OnAllocate(void* block, std::size_t size) override {
        ++allocations;
        lastSize = size;
        live.insert(block);
    }
    void OnRelease(void* block) override {
        released.push_back(block);
        live.erase(block);
    }

    int allocations = 0;
    std::size_t lastSize = 0;
    std::set<void*> live;
    std::vector<void*> released;

private:
    HeapObserver* m_pPrevious;
};

// The HRESULT an operation threw as CException_HRESULT, or 0 when it returned normally.
template <class Operation>
LinkHResult ThrownBy(Operation&& operation) {
    try {
        operation();
    } catch (const CException_HRESULT& e) {
        return e.m_hr;
    }
    return 0;
}

inline std::string Hex(LinkHResult hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

using Bytes = std::vector<std::uint8_t>;

// The bytes in front of a buffer, for comparison with an expected message.
inline Bytes Front(const std::uint8_t* buffer, std::size_t n) { return Bytes(buffer, buffer + n); }
