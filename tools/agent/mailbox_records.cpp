#include "tools/agent/mailbox_records.h"

#include "agentlink/wire/encoder.h"

std::size_t WriteSearchAreaList(unsigned char* mailbox, std::size_t size,
                                const std::vector<std::string>& names, int current) {
    std::vector<SearchAreaName> elements;
    for (const std::string& name : names) elements.push_back({const_cast<char*>(name.c_str())});

    SearchAreaList list = {};
    list.m_pNames = elements.data();
    list.m_nNames = static_cast<std::int32_t>(elements.size());
    const RecordDesc& desc = DescriptorOf<SearchAreaList>();
    while (list.m_nNames > 0 && MeasureRecord(desc, &list).wireSize + desc.lengthWidth > size)
        --list.m_nNames;
    list.m_iCurrent = current < list.m_nNames ? current : -1;
    if (list.m_nNames == 0) list.m_pNames = nullptr;

    ByteWriter writer(mailbox, size);
    SendRecord(desc, &list, writer);
    return static_cast<std::size_t>(list.m_nNames);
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
