// How fast the encoder fills and reads the mailbox, against a plain copy of the same bytes.
#include "agentlink/wire/encoder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMailboxSize = 2048;
constexpr std::size_t kRequestCapacity = 1024;

// Keeps the compiler from dropping work whose result is never read.
inline void Touch(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <class Work>
double NanosecondsPerRun(int runs, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / runs;
}

// The best of a few rounds, so that one descheduled round does not set the figure.
template <class Work>
double Best(int runs, Work&& work) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double ns = NanosecondsPerRun(runs, work);
        best = ns < best ? ns : best;
    }
    return best;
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

void PrintRow(const char* what, double ns, std::size_t bytes, double copyNs) {
    std::printf("%-44s %10.1f ns %8zu bytes   memcpy %8.1f ns   ratio %6.1f\n", what, ns, bytes, copyNs,
                ns / copyNs);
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
    ByteWriter probe(mailbox, kRequestCapacity);
    SendRecord(kDocumentRequestDesc, request.get(), probe);
    const std::size_t requestBytes = probe.Written();

    const int sendRuns = 200000;
    const double sendNs = Best(sendRuns, [&] {
        ByteWriter writer(mailbox, kRequestCapacity);
        SendRecord(kDocumentRequestDesc, request.get(), writer);
        Touch(mailbox);
    });
    const double sendCopyNs = Best(sendRuns, [&] {
        std::memcpy(copy, mailbox, requestBytes);
        Touch(copy);
    });

    // The agent's answer that fills the mailbox.
    std::vector<std::string> texts = NamesFillingTheMailbox();
    std::vector<SearchAreaName> names;
    for (std::string& text : texts) names.push_back({&text[0]});
    SearchAreaList list = {{0, nullptr}, static_cast<std::int32_t>(names.size()), 0, names.data()};
    ByteWriter agent(mailbox, kMailboxSize);
    if (!SendRecord(kSearchAreaListDesc, &list, agent) || agent.Written() != kMailboxSize) {
        std::printf("the list does not fill the mailbox (%zu bytes)\n", agent.Written());
        return 1;
    }

    const int receiveRuns = 50000;
    const double receiveNs = Best(receiveRuns, [&] {
        ByteReader reader(mailbox, mailbox + kMailboxSize);
        RecordPtr<SearchAreaList> received = ReceiveSearchAreaList(reader);
        Touch(received.get());
    });
    const double receiveCopyNs = Best(receiveRuns, [&] {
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

    std::printf("Agent link encoder (best of 5 rounds)\n");
    PrintRow("SendRecord, Hyperlink request", sendNs, requestBytes, sendCopyNs);
    char receiveLabel[64];
    std::snprintf(receiveLabel, sizeof receiveLabel, "ReceiveSearchAreaList + release, %zu names",
                  names.size());
    PrintRow(receiveLabel, receiveNs, kMailboxSize, receiveCopyNs);
    std::printf("%-44s %10.2f allocations, %.2f releases per decode\n",
                "Heap traffic of ReceiveSearchAreaList", double(counter.allocations) / countedRuns,
                double(counter.releases) / countedRuns);
    return counter.allocations == countedRuns && counter.releases == countedRuns ? 0 : 1;
}
