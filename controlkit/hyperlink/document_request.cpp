#include "controlkit/hyperlink/document_request.h"

#include "agentlink/shared_section.h"
#include "agentlink/wire/encoder.h"

#include <cstring>

void WriteDocumentRequest(unsigned char* mailbox, std::int32_t document, const char* query,
                          std::int32_t searchSet) {
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    AppendDocumentItem(*request, query);
    request->m_pItems[0].m_hDocument = document;
    request->m_iSearchSet = searchSet;
    ByteWriter writer(mailbox, kDocumentRequestCapacity);
    // A length that does not fit its prefix is the same broken exchange as an overflow.
    if (!SendRecord(kDocumentRequestDesc, request.get(), writer)) throw CException_HRESULT(kHrOutOfMemory);
    // What an earlier request left after this one is no one's to read.
    std::memset(mailbox + writer.Written(), 0, kMailboxSize - writer.Written());
}
