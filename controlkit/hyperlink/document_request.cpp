#include "controlkit/hyperlink/document_request.h"

#include "agentlink/wire/encoder.h"

void WriteDocumentRequest(unsigned char* mailbox, std::size_t capacity, std::int32_t document,
                          const char* query, std::int32_t searchSet) {
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    AppendDocumentItem(*request, query);
    request->m_pItems[0].m_hDocument = document;
    request->m_iSearchSet = searchSet;
    ByteWriter writer(mailbox, capacity);
    // A length that does not fit its prefix is the same broken exchange as an overflow.
    if (!SendRecord(kDocumentRequestDesc, request.get(), writer)) throw CException_HRESULT(kHrOutOfMemory);
}
