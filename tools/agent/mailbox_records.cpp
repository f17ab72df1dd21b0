#include "tools/agent/mailbox_records.h"

#include "agentlink/wire/encoder.h"

std::size_t WriteSearchAreaList(unsigned char* mailbox, std::size_t size,
                                const std::vector<std::string>& names, int current) {
    std::vector<SearchAreaName> elements;
    for (const std::string& name : names) elements.push_back({const_cast<char*>(name.c_str())});

    // A list's wire size is its own fields plus each name's: the names that fit are counted in
    // one pass.
    SearchAreaList list = {};
    const RecordDesc& desc = DescriptorOf<SearchAreaList>();
    std::size_t used = MeasureRecord(desc, &list).wireSize + desc.lengthWidth;
    std::size_t fitting = 0;
    for (; fitting < elements.size(); ++fitting) {
        std::size_t cost = MeasureRecord(kSearchAreaNameDesc, &elements[fitting]).wireSize;
        if (used + cost > size) break;
        used += cost;
    }
    list.m_nNames = static_cast<std::int32_t>(fitting);
    list.m_pNames = fitting > 0 ? elements.data() : nullptr;
    list.m_iCurrent = current < list.m_nNames ? current : -1;

    ByteWriter writer(mailbox, size);
    SendRecord(desc, &list, writer);
    return fitting;
}

bool ReadDocumentRequest(const unsigned char* mailbox, std::size_t size, DocumentRequestContents& contents) {
    try {
        ByteReader reader(mailbox, mailbox + size);
        RecordPtr<DocumentRequest> request = ReceiveDocumentRequest(reader);
        contents.searchSet = request->m_iSearchSet;
        for (std::int32_t i = 0; i < request->m_nItems; ++i) {
            const DocumentItem& item = request->m_pItems[i];
            contents.documents.push_back({item.m_hDocument, item.m_pszQuery ? item.m_pszQuery : ""});
        }
        return true;
    } catch (const CException_HRESULT&) {
        return false;
    }
}
