// The agent's side of the two records that cross the mailbox.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Writes a SearchAreaList of the names from mailbox offset 0. Names that do not fit the
// mailbox are left off the end; answers how many were written.
std::size_t WriteSearchAreaList(unsigned char* mailbox, std::size_t size,
                                const std::vector<std::string>& names, int current);

struct RequestedDocument {
    int handle;
    std::string query;
};

struct DocumentRequestContents {
    int searchSet = -1;
    std::vector<RequestedDocument> documents;
};

// Reads the DocumentRequest at mailbox offset 0; false when the bytes are not one.
bool ReadDocumentRequest(const unsigned char* mailbox, std::size_t size, DocumentRequestContents& request);
