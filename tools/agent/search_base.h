// A base: a folder of text documents under the data root, whose subfolders are its search
// areas. Searches are full-text over one area: every word of the query must occur in a
// document, letters compared without case in the ANSI code page.
#pragma once

#include <string>
#include <vector>

struct SearchHit {
    int number;  // 1-based position in the hit list, the document handle of a request
    std::string title;
    std::string path;
};

enum class BaseState { Open, NoneSet, Refused, Missing };

// A base is named, never addressed by path: empty names, "." and "..", and names holding a
// separator or a drive colon are refused.
bool IsPlainBaseName(const std::string& name);

class SearchBase {
public:
    void Open(const std::string& dataRoot, const std::string& name, bool nameSet);

    BaseState State() const { return m_state; }
    const std::string& Name() const { return m_name; }
    const std::string& Folder() const { return m_folder; }
    const std::vector<std::string>& Areas() const { return m_areas; }

    // Hits of the query in the area, in path order; empty for an unknown area or a query
    // without words.
    std::vector<SearchHit> Search(int area, const std::string& query) const;

private:
    BaseState m_state = BaseState::NoneSet;
    std::string m_name;
    std::string m_folder;
    std::vector<std::string> m_areas;
};

std::vector<std::string> QueryWords(const std::string& text);
