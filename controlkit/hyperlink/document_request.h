// The request a clicked link hands the agent: one document (its handle and the query that found
// it) and the search set, written into the mailbox in the agent's wire form.
#pragma once

#include <cstddef>
#include <cstdint>

// Room a link's request may take in the mailbox.
constexpr std::size_t kDocumentRequestCapacity = 1024;

// Writes the request from the start of the mailbox, never past kDocumentRequestCapacity, and
// zeros the rest of the mailbox. Throws CException_HRESULT when it does not fit or memory runs
// out; the mailbox is then left as it was.
void WriteDocumentRequest(unsigned char* mailbox, std::int32_t document, const char* query,
                          std::int32_t searchSet);
