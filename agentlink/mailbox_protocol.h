// The mailbox protocol: for every command, what its sender leaves in the 2,048-byte mailbox and
// what the agent writes back, as one typed write and one typed read over the mailbox's bytes.
// The controls write requests and read answers; the agent reads requests and writes answers; any
// other client of the agent does the same through these pairs. The sizes, lengths and zero tails
// of every command are here. Plain bytes: no Windows header, nothing of the controls.
//
// Every function takes the mailbox's first byte and may touch all kMailboxSize bytes from there.
// The reads that can refuse what they find throw CException_HRESULT: kHrReadFault for an answer
// that does not fit the mailbox or its own memory size, kHrOutOfMemory when memory runs out.
#pragma once

#include "agentlink/wire/hresults.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMailboxSize = 2048;
// A query travels as at most this many characters and its terminator.
constexpr std::size_t kQueryTextLimit = kMailboxSize - 1;
// Room a document request may take from the start of the mailbox.
constexpr std::size_t kDocumentRequestCapacity = 1024;

// Before a command whose answer the agent writes (104, 2002): all zeros, so that a missing
// answer reads as none.
void ClearMailbox(unsigned char* mailbox);

// 102, search: the query from offset 0, cut to kQueryTextLimit characters, its terminator, and
// zeros to the end of the mailbox. The read takes the text up to its terminator.
void WriteSearchQuery(unsigned char* mailbox, std::string_view query);
std::string ReadSearchQuery(const unsigned char* mailbox);

// 104, get areas: the agent's search areas in list order and the current one (-1: none).
struct SearchAreas {
    std::vector<std::string> names;
    std::int32_t current = -1;
};
// A SearchAreaList from offset 0. The names that do not fit the mailbox are left off the end, and
// a current index past the names written goes as -1. Answers how many names were written.
std::size_t WriteSearchAreas(unsigned char* mailbox, const SearchAreas& areas);
// A name sent as none reads as an empty name, so that the indexes stay in step. Throws on a list
// that does not fit its memory size or the mailbox (a zeroed mailbox among them).
SearchAreas ReadSearchAreas(const unsigned char* mailbox);

// 107, set area: the picked index as a 32-bit integer at offset 0, then zeros to the end.
void WriteSearchAreaIndex(unsigned char* mailbox, std::int32_t index);
std::int32_t ReadSearchAreaIndex(const unsigned char* mailbox);

// 2000 and 2001, document requests: documents by their handle and the query that found them, and
// the search set of those queries.
struct RequestedDocument {
    std::int32_t handle;
    std::string query;
};
struct DocumentRequestContents {
    std::int32_t searchSet = -1;
    std::vector<RequestedDocument> documents;
};
// A DocumentRequest from offset 0, never past kDocumentRequestCapacity, then zeros to the end.
// Throws kHrOutOfMemory when it does not fit; the mailbox is then left as it was.
void WriteDocumentRequest(unsigned char* mailbox, const DocumentRequestContents& request);
// A query sent as none reads as empty. Throws on bytes that are not a request within the mailbox.
DocumentRequestContents ReadDocumentRequest(const unsigned char* mailbox);

// 2002, get query: the agent's current query from offset 0, cut to kQueryTextLimit characters,
// and its terminator; the rest is left as the sender cleared it. The read takes the text up to
// its terminator or the end of the mailbox; an empty text means the agent has no query.
void WriteCurrentQuery(unsigned char* mailbox, std::string_view query);
std::string ReadCurrentQuery(const unsigned char* mailbox);
