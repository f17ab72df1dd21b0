// Any 2,048 bytes the agent may leave in the mailbox: the decode either fails with
// STG_E_READFAULT and leaves nothing allocated, or yields a list that lives in its block.
#include "agentlink/wire/encoder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMailboxSize = 2048;

void Require(bool condition) {
    if (!condition) std::abort();
}

class LiveBlocks : public HeapObserver {
public:
    void OnAllocate(void*, std::size_t) override {
        ++live;
        ++allocations;
    }
    void OnRelease(void*) override { --live; }
    int live = 0;
    int allocations = 0;
};

bool InBlock(const void* p, const unsigned char* start, const unsigned char* end) {
    return static_cast<const unsigned char*>(p) >= start && static_cast<const unsigned char*>(p) < end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The mailbox is a heap block of its own, so a read past its end is caught.
    std::vector<std::uint8_t> mailbox(kMailboxSize, 0);
    std::memcpy(mailbox.data(), data, size < kMailboxSize ? size : kMailboxSize);
    LiveBlocks heap;
    HeapObserver* previous = SetHeapObserver(&heap);
    {
        ByteReader reader(mailbox.data(), mailbox.data() + mailbox.size());
        RecordPtr<SearchAreaList> list;
        try {
            list = ReceiveSearchAreaList(reader);
        } catch (const CException_HRESULT& e) {
            Require(e.m_hr == kHrReadFault);
        }
        Require(heap.allocations <= 1);
        if (list) {
            const auto* start = static_cast<const unsigned char*>(list->m_header.m_pBlock);
            const unsigned char* end = start + list->m_header.m_cbBlock;
            Require(start == reinterpret_cast<const unsigned char*>(list.get()));
            const std::uint32_t count = static_cast<std::uint32_t>(list->m_nNames);
            Require((count == 0) == (list->m_pNames == nullptr));
            for (std::uint32_t i = 0; i < count; ++i) {
                Require(InBlock(&list->m_pNames[i], start, end));
                const char* name = list->m_pNames[i].m_pszName;
                if (name)
                    Require(InBlock(name, start, end) &&
                            std::memchr(name, 0, end - reinterpret_cast<const unsigned char*>(name)));
            }
            // What the agent side would send back decodes to the same names.
            std::vector<std::uint8_t> resent(1 << 17);
            ByteWriter writer(resent.data(), resent.size());
            if (SendRecord(kSearchAreaListDesc, list.get(), writer)) {
                ByteReader again(resent.data(), resent.data() + writer.Written());
                RecordPtr<SearchAreaList> copy = ReceiveSearchAreaList(again);
                Require(copy->m_nNames == list->m_nNames && copy->m_iCurrent == list->m_iCurrent);
                for (std::uint32_t i = 0; i < count; ++i) {
                    const char* a = list->m_pNames[i].m_pszName;
                    const char* b = copy->m_pNames[i].m_pszName;
                    Require((a == nullptr) == (b == nullptr) && (!a || std::strcmp(a, b) == 0));
                }
            }
        }
    }
    Require(heap.live == 0);
    SetHeapObserver(previous);
    return 0;
}
