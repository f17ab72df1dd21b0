#include "agentlink/mailbox_protocol.h"

#include "agentlink/wire/encoder.h"

#include <algorithm>
#include <cstring>

namespace {

// What an earlier request left after this one's data is no one's to read.
void ClearMailboxAfter(unsigned char* mailbox, std::size_t used) {
    std::memset(mailbox + used, 0, kMailboxSize - used);
}

// The query's bytes and the terminator; answers how many bytes of text went in.
std::size_t WriteQueryText(unsigned char* mailbox, std::string_view query) {
    const std::size_t length = std::min(query.size(), kQueryTextLimit);
    std::memcpy(mailbox, query.data(), length);
    mailbox[length] = 0;
    return length;
}

std::string TextAt(const unsigned char* mailbox, std::size_t limit) {
    const char* text = reinterpret_cast<const char*>(mailbox);
    return std::string(text, strnlen(text, limit));
}

std::string TextOrEmpty(const char* text) { return text ? text : ""; }

ByteReader MailboxReader(const unsigned char* mailbox) { return ByteReader(mailbox, mailbox + kMailboxSize); }

}  // namespace

void ClearMailbox(unsigned char* mailbox) { std::memset(mailbox, 0, kMailboxSize); }

void WriteSearchQuery(unsigned char* mailbox, std::string_view query) {
    ClearMailboxAfter(mailbox, WriteQueryText(mailbox, query));
}

std::string ReadSearchQuery(const unsigned char* mailbox) { return TextAt(mailbox, kQueryTextLimit); }

std::size_t WriteSearchAreas(unsigned char* mailbox, const SearchAreas& areas) {
    std::vector<SearchAreaName> elements;
    for (const std::string& name : areas.names) elements.push_back({const_cast<char*>(name.c_str())});

    // A list's wire size is its own fields plus each name's: the names that fit are counted in
    // one pass.
    SearchAreaList list = {};
    const RecordDesc& desc = DescriptorOf<SearchAreaList>();
    std::size_t used = MeasureRecord(desc, &list).wireSize + desc.lengthWidth;
    std::size_t fitting = 0;
    for (; fitting < elements.size(); ++fitting) {
        std::size_t cost = MeasureRecord(kSearchAreaNameDesc, &elements[fitting]).wireSize;
        if (used + cost > kMailboxSize) break;
        used += cost;
    }
    list.m_nNames = static_cast<std::int32_t>(fitting);
    list.m_pNames = fitting > 0 ? elements.data() : nullptr;
    list.m_iCurrent = areas.current < list.m_nNames ? areas.current : -1;

    ByteWriter writer(mailbox, kMailboxSize);
    SendRecord(desc, &list, writer);
    return fitting;
}

SearchAreas ReadSearchAreas(const unsigned char* mailbox) {
    ByteReader reader = MailboxReader(mailbox);
    RecordPtr<SearchAreaList> list = ReceiveSearchAreaList(reader);
    SearchAreas areas;
    areas.current = list->m_iCurrent;
    for (std::int32_t i = 0; i < list->m_nNames; ++i)
        areas.names.push_back(TextOrEmpty(list->m_pNames[i].m_pszName));
    return areas;
}

void WriteSearchAreaIndex(unsigned char* mailbox, std::int32_t index) {
    std::memcpy(mailbox, &index, sizeof index);
    ClearMailboxAfter(mailbox, sizeof index);
}

std::int32_t ReadSearchAreaIndex(const unsigned char* mailbox) {
    std::int32_t index;
    std::memcpy(&index, mailbox, sizeof index);
    return index;
}

void WriteDocumentRequest(unsigned char* mailbox, const DocumentRequestContents& contents) {
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    for (const RequestedDocument& document : contents.documents) {
        AppendDocumentItem(*request, document.query.c_str());
        request->m_pItems[request->m_nItems - 1].m_hDocument = document.handle;
    }
    request->m_iSearchSet = contents.searchSet;
    ByteWriter writer(mailbox, kDocumentRequestCapacity);
    // A length that does not fit its prefix is the same broken exchange as an overflow.
    if (!SendRecord(kDocumentRequestDesc, request.get(), writer)) throw CException_HRESULT(kHrOutOfMemory);
    ClearMailboxAfter(mailbox, writer.Written());
}

DocumentRequestContents ReadDocumentRequest(const unsigned char* mailbox) {
    ByteReader reader = MailboxReader(mailbox);
    RecordPtr<DocumentRequest> request = ReceiveDocumentRequest(reader);
    DocumentRequestContents contents;
    contents.searchSet = request->m_iSearchSet;
    for (std::int32_t i = 0; i < request->m_nItems; ++i) {
        const DocumentItem& item = request->m_pItems[i];
        contents.documents.push_back({item.m_hDocument, TextOrEmpty(item.m_pszQuery)});
    }
    return contents;
}

void WriteCurrentQuery(unsigned char* mailbox, std::string_view query) { WriteQueryText(mailbox, query); }

std::string ReadCurrentQuery(const unsigned char* mailbox) { return TextAt(mailbox, kMailboxSize); }
