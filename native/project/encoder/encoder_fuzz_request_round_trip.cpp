// A Hyperlink-style request built from the input goes out through SendRecord and comes
// back through the decoder unchanged, or does not fit and leaves the buffer untouched.
#include "native/project/encoder/request_input.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t kMarker = 0xA5;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameText(const char* a, const char* b) {
    return (a == nullptr) == (b == nullptr) && (!a || std::strcmp(a, b) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RequestInput input = ParseRequestInput(data, size);
    RecordPtr<DocumentRequest> request = BuildRequest(input);
    const RecordMeasure measure = MeasureRecord(kDocumentRequestDesc, request.get());

    // The buffer is exactly the writer's capacity, so a write past it is caught.
    std::vector<std::uint8_t> buffer(input.capacity, kMarker);
    ByteWriter writer(buffer.data(), buffer.size());
    bool sent = false;
    try {
        sent = SendRecord(kDocumentRequestDesc, request.get(), writer);
    } catch (const CException_HRESULT& e) {
        Require(e.m_hr == kHrOutOfMemory);
        Require(std::uint64_t(measure.wireSize) + 2 > input.capacity);
        for (std::uint8_t b : buffer) Require(b == kMarker);
        return 0;
    }
    if (!sent) {
        Require(measure.memorySize > 0xFFFF);
        return 0;
    }
    Require(writer.Written() == std::size_t(measure.wireSize) + 2);

    ByteReader reader(buffer.data(), buffer.data() + writer.Written());
    RecordPtr<DocumentRequest> received = ReceiveDocumentRequest(reader);
    Require(reader.Remaining() == 0);
    Require(received->m_nItems == request->m_nItems && received->m_iSearchSet == request->m_iSearchSet);
    for (std::int32_t i = 0; i < request->m_nItems; ++i) {
        Require(received->m_pItems[i].m_hDocument == request->m_pItems[i].m_hDocument);
        Require(SameText(received->m_pItems[i].m_pszQuery, request->m_pItems[i].m_pszQuery));
    }
    const RecordMeasure again = MeasureRecord(kDocumentRequestDesc, received.get());
    Require(again.wireSize == measure.wireSize && again.memorySize == measure.memorySize);
    return 0;
}
