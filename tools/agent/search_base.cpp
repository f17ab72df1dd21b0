#include "tools/agent/search_base.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

bool IsWordByte(char c) { return IsCharAlphaNumericA(c) != 0; }

std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::vector<std::string> Words(const std::string& text) {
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

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDotEntry(const char* name) { return std::string(name) == "." || std::string(name) == ".."; }

std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotEntry(entry.cFileName))
            names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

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

}  // namespace

std::vector<std::string> QueryWords(const std::string& text) { return Words(text); }

bool IsPlainBaseName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

void SearchBase::Open(const std::string& dataRoot, const std::string& name, bool nameSet) {
    m_name = name;
    m_areas.clear();
    m_folder.clear();
    if (!nameSet || name.empty()) {
        m_state = nameSet ? BaseState::Refused : BaseState::NoneSet;
        return;
    }
    if (!IsPlainBaseName(name)) {
        m_state = BaseState::Refused;
        return;
    }
    std::string folder = dataRoot + "\\" + name;
    if (!IsFolder(folder)) {
        m_state = BaseState::Missing;
        return;
    }
    m_state = BaseState::Open;
    m_folder = folder;
    m_areas = Subfolders(folder);
}

std::vector<SearchHit> SearchBase::Search(int area, const std::string& query) const {
    std::vector<SearchHit> hits;
    std::vector<std::string> wanted = Words(query);
    if (m_state != BaseState::Open || area < 0 || area >= static_cast<int>(m_areas.size()) || wanted.empty())
        return hits;

    std::vector<std::string> paths;
    CollectDocuments(m_folder + "\\" + m_areas[area], paths);
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        std::string text = ReadFileText(path);
        std::vector<std::string> words = Words(text);
        std::set<std::string> present(words.begin(), words.end());
        bool all = std::all_of(wanted.begin(), wanted.end(),
                               [&](const std::string& w) { return present.count(w) != 0; });
        if (all) hits.push_back({static_cast<int>(hits.size()) + 1, DocumentTitle(path, text), path});
    }
    return hits;
}
