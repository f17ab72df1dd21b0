#include "tools/agent/search_base.h"

#include <algorithm>

namespace {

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

constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

ChangeWatch WatchTree(const std::string& folder) {
    HANDLE watch = FindFirstChangeNotificationA(folder.c_str(), TRUE, kWatchedChanges);
    return ChangeWatch(watch == INVALID_HANDLE_VALUE ? nullptr : watch);
}

}  // namespace

bool IsPlainBaseName(const std::string& name) {
    return !name.empty() && name.back() != '.' && name.back() != ' ' &&
           name.find_first_of("\\/:") == std::string::npos;
}

void SearchBase::Open(const std::string& dataRoot, const std::string& name, bool nameSet) {
    m_name = name;
    m_areas.clear();
    m_indexes.clear();
    m_folder.clear();
    m_watch.reset();
    if (!nameSet) {
        m_state = BaseState::NoneSet;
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
    // Watched before indexing, so that a change while indexing is seen next time.
    m_watch = WatchTree(folder);
    Index();
}

bool SearchBase::RefreshIfChanged() {
    if (!m_watch || WaitForSingleObject(m_watch.get(), 0) != WAIT_OBJECT_0) return false;
    FindNextChangeNotification(m_watch.get());
    Index();
    return true;
}

void SearchBase::Index() {
    m_areas = Subfolders(m_folder);
    m_indexes.clear();
    for (const std::string& area : m_areas) m_indexes.push_back(IndexFolder(m_folder + "\\" + area));
}

std::vector<SearchHit> SearchBase::Search(int area, const std::string& query) const {
    std::vector<SearchHit> hits;
    if (m_state != BaseState::Open || area < 0 || area >= static_cast<int>(m_indexes.size())) return hits;
    const AreaIndex& index = m_indexes[area];
    for (std::size_t number : index.Find(QueryWords(query))) {
        const IndexedDocument& document = index.Document(number);
        hits.push_back({static_cast<int>(hits.size()) + 1, document.title, document.path});
    }
    return hits;
}
