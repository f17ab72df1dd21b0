// How fast the encoder fills and reads the mailbox, against a plain copy of the same bytes, the
// two in turn round by round; and the heap traffic of a decode.
#include "agentlink/mailbox_protocol.h"
#include "agentlink/wire/encoder.h"
#include "figures.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr int kRounds = 15;  // of each side

// Keeps the compiler from dropping work whose result is never read.
inline void Touch(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <class Work>
double NanosecondsPerRun(int runs, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / runs;
}

// Nanoseconds per run of the work and of its plain copy, one round of each in turn.
struct InTurn {
    std::vector<double> work, copy;
};

template <class Work, class Copy>
InTurn TimeInTurn(int runs, Work&& work, Copy&& copy) {
    InTurn times;
    for (int round = 0; round < kRounds; ++round) {
        times.work.push_back(NanosecondsPerRun(runs, work));
        times.copy.push_back(NanosecondsPerRun(runs, copy));
    }
    return times;
}

class AllocationCounter : public HeapObserver {
public:
    void OnAllocate(void*, std::size_t) override { ++allocations; }
    void OnRelease(void*) override { ++releases; }
    long allocations = 0;
    long releases = 0;
};

// Names of 15 letters until the mailbox is full; the last name takes what is left.
std::vector<std::string> NamesFillingTheMailbox() {
    std::vector<std::string> names;
    std::size_t used = 2 + 4 + 4;
    while (used + 2 + 15 + 2 + 15 <= kMailboxSize) {
        char name[16];
        std::snprintf(name, sizeof name, "Search area %03u", static_cast<unsigned>(names.size()));
        names.push_back(name);
        used += 2 + 15;
    }
    names.push_back(std::string(kMailboxSize - used - 2, 'z'));
    return names;
}

void PrintInTurn(const std::string& what, const InTurn& times, std::size_t bytes) {
    std::printf(" %s, %zu bytes\n", what.c_str(), bytes);
    PrintStage(what, times.work, kNs);
    PrintStage("memcpy of the same bytes", times.copy, kNs);
    PrintRatio("over memcpy, per round", RatiosPerCycle(times.work, times.copy));
}

}  // namespace

int main() {
    static unsigned char mailbox[kMailboxSize];
    static unsigned char copy[kMailboxSize];

    // The Hyperlink control's request: one item, its handle and query text.
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    AppendDocumentItem(*request, "\"annual report\" AND budget NEAR forecast");
    request->m_pItems[0].m_hDocument = 4711;
    request->m_iSearchSet = 3;
    ByteWriter probe(mailbox, kDocumentRequestCapacity);
    SendRecord(kDocumentRequestDesc, request.get(), probe);
    const std::size_t requestBytes = probe.Written();

    const int sendRuns = 200000;
    const InTurn send = TimeInTurn(
        sendRuns,
        [&] {
            ByteWriter writer(mailbox, kDocumentRequestCapacity);
            SendRecord(kDocumentRequestDesc, request.get(), writer);
            Touch(mailbox);
        },
        [&] {
            std::memcpy(copy, mailbox, requestBytes);
            Touch(copy);
        });

    // The agent's answer that fills the mailbox: every name written, the last one up to its end.
    const SearchAreas areas{NamesFillingTheMailbox(), 0};
    const std::size_t written = WriteSearchAreas(mailbox, areas);
    if (written != areas.names.size() || mailbox[kMailboxSize - 1] != areas.names.back().back()) {
        std::printf("the list does not fill the mailbox (%zu of %zu names)\n", written, areas.names.size());
        return 1;
    }

    const int receiveRuns = 50000;
    const InTurn receive = TimeInTurn(
        receiveRuns,
        [&] {
            ByteReader reader(mailbox, mailbox + kMailboxSize);
            RecordPtr<SearchAreaList> received = ReceiveSearchAreaList(reader);
            Touch(received.get());
        },
        [&] {
            std::memcpy(copy, mailbox, kMailboxSize);
            Touch(copy);
        });

    AllocationCounter counter;
    HeapObserver* previous = SetHeapObserver(&counter);
    const int countedRuns = 1000;
    for (int i = 0; i < countedRuns; ++i) {
        ByteReader reader(mailbox, mailbox + kMailboxSize);
        RecordPtr<SearchAreaList> received = ReceiveSearchAreaList(reader);
    }
    SetHeapObserver(previous);

    std::printf("Agent link encoder, %d rounds of each side in turn, nanoseconds per run:\n", kRounds);
    PrintInTurn("SendRecord, Hyperlink request", send, requestBytes);
    PrintInTurn("ReceiveSearchAreaList + release, " + std::to_string(areas.names.size()) + " names", receive,
                kMailboxSize);
    std::printf("Heap traffic of ReceiveSearchAreaList: %.2f allocations, %.2f releases per decode\n",
                double(counter.allocations) / countedRuns, double(counter.releases) / countedRuns);
    return counter.allocations == countedRuns && counter.releases == countedRuns ? 0 : 1;
}
