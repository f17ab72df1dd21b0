#include "tools/agent/search_index.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool IsWordByte(char c) { return IsCharAlphaNumericA(c) != 0; }

std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsDotEntry(const char* name) { return std::string(name) == "." || std::string(name) == ".."; }

bool HasTextExtension(const std::string& fileName) {
    std::string lower = Lower(fileName);
    return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".txt") == 0;
}

void CollectDocuments(const std::string& folder, std::vector<std::string>& paths) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string path = folder + "\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!IsDotEntry(entry.cFileName)) CollectDocuments(path, paths);
        } else if (HasTextExtension(entry.cFileName)) {
            paths.push_back(path);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The first line with text, else the file name.
std::string DocumentTitle(const std::string& path, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string title = Trimmed(line);
        if (!title.empty()) return title.substr(0, 200);
    }
    return path.substr(path.find_last_of('\\') + 1);
}

std::vector<std::string> DistinctWords(const std::string& text) {
    std::vector<std::string> words = QueryWords(text);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

}  // namespace

std::vector<std::string> QueryWords(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (IsWordByte(c)) {
            current += c;
        } else if (!current.empty()) {
            words.push_back(Lower(current));
            current.clear();
        }
    }
    if (!current.empty()) words.push_back(Lower(current));
    return words;
}

void AreaIndex::Add(const std::string& path, const std::string& text) {
    auto number = static_cast<std::uint32_t>(m_documents.size());
    m_documents.push_back({DocumentTitle(path, text), path});
    for (const std::string& word : DistinctWords(text)) m_postings[word].push_back(number);
}

std::vector<std::size_t> AreaIndex::Find(const std::vector<std::string>& words) const {
    std::vector<const std::vector<std::uint32_t>*> lists;
    for (const std::string& word : words) {
        auto found = m_postings.find(word);
        if (found == m_postings.end()) return {};
        lists.push_back(&found->second);
    }
    if (lists.empty()) return {};
    // Narrowest list first: every later step only filters what is left.
    std::sort(lists.begin(), lists.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
    std::vector<std::uint32_t> left = *lists.front();
    for (std::size_t i = 1; i < lists.size() && !left.empty(); ++i) {
        std::vector<std::uint32_t> narrowed;
        std::set_intersection(left.begin(), left.end(), lists[i]->begin(), lists[i]->end(),
                              std::back_inserter(narrowed));
        left.swap(narrowed);
    }
    return std::vector<std::size_t>(left.begin(), left.end());
}

AreaIndex IndexFolder(const std::string& folder) {
    std::vector<std::string> paths;
    CollectDocuments(folder, paths);
    std::sort(paths.begin(), paths.end());
    AreaIndex index;
    for (const std::string& path : paths) index.Add(path, ReadFileText(path));
    return index;
}
