// A base: a folder of text documents under the data root, whose subfolders are its search
// areas. Searches are full-text over one area: every word of the query must occur in a
// document, letters compared without case in the ANSI code page. The base is indexed when it
// opens and indexed again once its files have changed.
#pragma once

#include "framework/core/handles.h"
#include "tools/agent/search_index.h"

#include <windows.h>

#include <string>
#include <vector>

struct SearchHit {
    int number;  // 1-based position in the hit list, the document handle of a request
    std::string title;
    std::string path;
};

enum class BaseState { Open, NoneSet, Refused, Missing };

// A base is named, never addressed by path: empty names, names holding a separator or a drive
// colon, and names ending in a dot or a blank (which the system strips, so that "..." would
// name the data root) are refused.
bool IsPlainBaseName(const std::string& name);

inline void CloseChangeWatch(HANDLE h) { ::FindCloseChangeNotification(h); }
using ChangeWatch = OwnedHandle<HANDLE, CloseChangeWatch>;

class SearchBase {
public:
    void Open(const std::string& dataRoot, const std::string& name, bool nameSet);
    // Indexes the base again when its files changed since it was last indexed; answers
    // whether it did.
    bool RefreshIfChanged();

    BaseState State() const { return m_state; }
    const std::string& Name() const { return m_name; }
    const std::string& Folder() const { return m_folder; }
    const std::vector<std::string>& Areas() const { return m_areas; }

    // Hits of the query in the area, in path order; empty for an unknown area or a query
    // without words.
    std::vector<SearchHit> Search(int area, const std::string& query) const;

private:
    void Index();

    BaseState m_state = BaseState::NoneSet;
    std::string m_name;
    std::string m_folder;
    std::vector<std::string> m_areas;
    std::vector<AreaIndex> m_indexes;  // one per area
    ChangeWatch m_watch;
};
