// The documents of one search area and, for every word, the documents that hold it: built
// once from the area's text, so that a query reads no file and costs as much as the lists of
// its words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct IndexedDocument {
    std::string title;
    std::string path;
};

class AreaIndex {
public:
    // Documents are numbered in the order they are added.
    void Add(const std::string& path, const std::string& text);

    // Numbers, ascending, of the documents that hold every word; none for no words.
    std::vector<std::size_t> Find(const std::vector<std::string>& words) const;

    const IndexedDocument& Document(std::size_t number) const { return m_documents[number]; }
    std::size_t Size() const { return m_documents.size(); }

private:
    std::vector<IndexedDocument> m_documents;
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_postings;  // ascending numbers
};

// Letters and digits of the ANSI code page make words; words are compared without case.
std::vector<std::string> QueryWords(const std::string& text);

// Indexes every ".txt" file under the folder, in path order.
AreaIndex IndexFolder(const std::string& folder);
