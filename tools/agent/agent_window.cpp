#include "tools/agent/agent_window.h"

#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"
#include "tools/agent/results_page.h"
#include "tools/agent/results_viewer.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr UINT_PTR kReadyTimer = 1;
constexpr UINT_PTR kReportTimer = 2;
// What one report shows at most, so that a request of any size is answered and shown at once.
constexpr std::size_t kShownDocuments = 10;         // documents of one request
constexpr std::size_t kShownTextLimit = 32 * 1024;  // of all their texts together
constexpr std::size_t kShownListLimit = 50;         // areas, and hits

std::string WindowsLineEnds(const std::string& text) {
    std::string converted;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
        converted += text[i];
    }
    return converted;
}

// The text's beginning with Windows line ends, at most limit bytes of it; reads no more.
std::string FileText(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string shown = WindowsLineEnds(text);
    if (text.size() <= limit && shown.size() <= limit) return shown;
    return shown.substr(0, limit) + "\r\n...";
}

std::string MoreLine(std::size_t more, const char* what) {
    return "  ... and " + std::to_string(more) + " more " + what + " not shown\r\n";
}

std::string FileDetails(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "  the file is gone\r\n";
    SYSTEMTIME utc;
    FileTimeToSystemTime(&data.ftLastWriteTime, &utc);
    char line[160];
    wsprintfA(line, "  size %lu bytes, modified %04u-%02u-%02u %02u:%02u UTC\r\n", data.nFileSizeLow,
              utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute);
    return line;
}

std::string BaseLine(const SearchBase& base) {
    switch (base.State()) {
    case BaseState::Open: return "Base: " + base.Name() + "  (" + base.Folder() + ")";
    case BaseState::NoneSet: return "Base: none - \"ActiveBase\" is not set; working on no base";
    case BaseState::Refused:
        return "Base: none - the name \"" + base.Name() +
               "\" is refused (a base is a folder name, not a path); working on no base";
    case BaseState::Missing:
        return "Base: none - \"" + base.Name() +
               "\" is not a folder of the data root; "
               "working on no base";
    }
    return {};
}

}  // namespace

AgentWindow::AgentWindow(AgentSettings settings, std::string mailboxLine, unsigned char* mailbox)
    : m_settings(std::move(settings)),
      m_mailboxLine(std::move(mailboxLine)),
      m_mailbox(mailbox),
      m_log(m_settings.commandLog) {
    m_base.Open(m_settings.dataRoot, m_settings.activeBase, m_settings.activeBaseSet);
    m_log.Started(GetCurrentProcessId());
}

bool AgentWindow::Create(HINSTANCE instance, int show) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kAgentWindowClass;
    if (!RegisterClassA(&windowClass)) return false;
    CreateWindowExA(0, kAgentWindowClass, "Orvanta Search Agent (substitute)", WS_OVERLAPPEDWINDOW,
                    CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, this);
    if (!m_hwnd) return false;
    m_lastEvent = "Started; data root " + m_settings.dataRoot;
    if (!m_report.Create(m_hwnd, Report(), m_settings.reportGate)) return false;
    ShowWindow(m_hwnd, show);
    return true;
}

void AgentWindow::SignalReady(HANDLE readyEvent, unsigned delayMs) {
    m_readyEvent = readyEvent;
    if (delayMs == 0)
        SetEvent(m_readyEvent);
    else
        SetTimer(m_hwnd, kReadyTimer, delayMs, nullptr);
}

LRESULT CALLBACK AgentWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<AgentWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<AgentWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return self ? self->OnMessage(message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT AgentWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (lParam == 0) {  // a command from a control; child notifications carry their window
            OnCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_SIZE: m_report.Resize(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_TIMER:
        if (wParam == kReadyTimer) {
            KillTimer(m_hwnd, kReadyTimer);
            SetEvent(m_readyEvent);
            return 0;
        }
        if (wParam == kReportTimer) {
            KillTimer(m_hwnd, kReportTimer);
            m_report.Show(Report());
            return 0;
        }
        break;
    case WM_CLOSE:
        if (m_settings.ignoreClose) {
            m_lastEvent = "Asked to close; staying (TARVIK_AGENT_IGNORE_CLOSE is set)";
            RefreshLater();
            return 0;
        }
        DestroyWindow(m_hwnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(m_hwnd, message, wParam, lParam);
}

void AgentWindow::OnCommand(unsigned identifier) {
    // A watcher of searches learns of each one as it arrives, before the search runs.
    if (identifier == ID_AGENT_SEARCH) SignalEvent(m_settings.searchEvent);
    // Posted requests live only until the next writer: take the mailbox as it is now.
    unsigned char received[kMailboxSize];
    std::memcpy(received, m_mailbox, kMailboxSize);
    std::optional<unsigned> next = QueuedCommand();
    // A search with another one queued behind it is replaced by that one, which reads the
    // mailbox when its turn comes: a flood of searches runs one.
    bool replaced = identifier == ID_AGENT_SEARCH && next == ID_AGENT_SEARCH;
    // The base is brought up to date for the commands that use it.
    if (!replaced && identifier != ID_AGENT_GETQUERY) m_base.RefreshIfChanged();
    if (identifier == ID_AGENT_GETAREAS || identifier == ID_AGENT_SETAREA ||
        identifier == ID_AGENT_GETQUERY) {
        // A slow or hung agent: the sender waits, and this thread fetches no message meanwhile.
        if (m_settings.answerDelayMs) Sleep(m_settings.answerDelayMs);
        PassGate(m_settings.answerGate);
    }
    switch (identifier) {
    case ID_AGENT_SEARCH: Search(received, replaced); break;
    case ID_AGENT_GETAREAS: AnswerAreas(); break;
    case ID_AGENT_SETAREA: SetArea(received); break;
    case ID_AGENT_DOCUMENT: ShowDocuments(received, false); break;
    case ID_AGENT_DOCUMENT_STATE: ShowDocuments(received, true); break;
    case ID_AGENT_GETQUERY: AnswerQuery(); break;
    default: m_lastEvent = "Unknown command " + std::to_string(identifier) + " ignored";
    }
    ++m_commandsHandled;
    // The person watching sees the state once the queued commands are done.
    if (!next) RefreshLater();
    // Logged once handled, so that a reader of the log knows the command is done.
    m_log.Command(identifier, received, kMailboxSize);
}

std::optional<unsigned> AgentWindow::QueuedCommand() const {
    MSG queued;
    if (PeekMessageA(&queued, m_hwnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE | PM_NOYIELD) && queued.lParam == 0)
        return static_cast<unsigned>(LOWORD(queued.wParam));
    return std::nullopt;
}

void AgentWindow::AnswerAreas() {
    if (m_settings.areasReplyGiven) {
        std::size_t size = std::min(m_settings.areasReply.size(), kMailboxSize);
        std::memcpy(m_mailbox, m_settings.areasReply.data(), size);
        m_lastEvent = "Search areas asked; answered with " + std::to_string(size) +
                      " given bytes (TARVIK_AGENT_AREAS_REPLY)";
        return;
    }
    int current = m_base.Areas().empty() ? -1 : m_area;
    std::size_t written = WriteSearchAreas(m_mailbox, {m_base.Areas(), current});
    m_lastEvent = "Search areas asked; answered " + std::to_string(written) + " of " +
                  std::to_string(m_base.Areas().size());
}

void AgentWindow::SetArea(const unsigned char* received) {
    const std::int32_t index = ReadSearchAreaIndex(received);
    if (index < 0 || index >= static_cast<std::int32_t>(m_base.Areas().size())) {
        m_lastEvent = "Search area " + std::to_string(index) + " asked; no such area, ignored";
        return;
    }
    m_area = index;
    m_hits.clear();
    m_lastEvent = "Search area set to " + m_base.Areas()[m_area];
}

void AgentWindow::Search(const unsigned char* received, bool replaced) {
    ++m_searchesAsked;
    if (replaced) return;
    ++m_searchesRun;
    m_query = ReadSearchQuery(received);
    m_hits = m_base.Search(m_area, m_query);
    bool written =
        WriteResultsPage(m_settings.resultsPage, ResultsPageHtml(m_base.Name(), m_area, m_query, m_hits));
    if (written) ShowResultsPage(m_settings.resultsPage);
    m_lastEvent = "Searched for \"" + m_query + "\": " + std::to_string(m_hits.size()) +
                  " hit(s); results page " + m_settings.resultsPage +
                  (written ? "" : " could not be written");
}

void AgentWindow::AnswerQuery() {
    WriteCurrentQuery(m_mailbox, m_query);
    m_lastEvent = "Current query asked; answered \"" + m_query.substr(0, kQueryTextLimit) + "\"";
}

// A request names a hit of the search it came from: that search is run again when it is not
// the current one, so that links of an older page still find their documents.
void AgentWindow::ShowDocuments(const unsigned char* received, bool details) {
    DocumentRequestContents request;
    try {
        request = ReadDocumentRequest(received);
    } catch (const CException_HRESULT&) {
        m_lastEvent = "A document request arrived that could not be read";
        return;
    }
    HitsByQuery found;
    std::size_t shownCount = std::min(request.documents.size(), kShownDocuments);
    std::size_t textLeft = kShownTextLimit;
    std::string shown;
    for (std::size_t i = 0; i < shownCount; ++i) {
        const RequestedDocument& document = request.documents[i];
        const std::vector<SearchHit>& hits = HitsOf(request.searchSet, document.query, found);
        shown += "Document " + std::to_string(document.handle) + " of \"" + document.query + "\"";
        if (document.handle < 1 || static_cast<std::size_t>(document.handle) > hits.size()) {
            shown += ": not found\r\n";
            continue;
        }
        const SearchHit& hit = hits[document.handle - 1];
        shown += (details ? " (details): " : " (opened): ") + hit.title + "\r\n  " + hit.path + "\r\n";
        if (details) {
            shown += FileDetails(hit.path);
            continue;
        }
        std::string text = FileText(hit.path, textLeft);
        textLeft -= std::min(textLeft, text.size());
        shown += text + "\r\n";
    }
    if (request.documents.size() > shownCount)
        shown += MoreLine(request.documents.size() - shownCount, "document(s) of this request");
    m_lastEvent = shown.empty() ? "A document request without documents arrived" : shown;
}

// Hit numbers count from 1 in path order, so a handle is a position in the list.
const std::vector<SearchHit>& AgentWindow::HitsOf(int area, const std::string& query,
                                                  HitsByQuery& found) const {
    if (area == m_area && query == m_query) return m_hits;
    auto known = found.find(query);
    if (known == found.end()) known = found.emplace(query, m_base.Search(area, query)).first;
    return known->second;
}

// The report waits until the commands pause, so that a run of them is written once: the timer
// starts again with every command, and fires only when no message is waiting. Its view writes it
// on a thread of its own, so that a command arriving meanwhile is answered at once.
void AgentWindow::RefreshLater() {
    if (m_settings.reportDelayMs == 0)
        Refresh();
    else
        SetTimer(m_hwnd, kReportTimer, m_settings.reportDelayMs, nullptr);
}

void AgentWindow::Refresh() { m_report.ShowNow(Report()); }

std::string AgentWindow::Report() const {
    std::string report = BaseLine(m_base) + "\r\n" + m_mailboxLine + "\r\n";
    const std::vector<std::string>& areas = m_base.Areas();
    report += "Search areas: " + std::to_string(areas.size()) + "\r\n";
    for (std::size_t i = 0; i < std::min(areas.size(), kShownListLimit); ++i)
        report += "  [" + std::to_string(i) + "] " + areas[i] +
                  (static_cast<int>(i) == m_area ? "  (current)" : "") + "\r\n";
    if (areas.size() > kShownListLimit) report += MoreLine(areas.size() - kShownListLimit, "area(s)");
    report += "Query: " + m_query + "\r\n";
    report += "Hits: " + std::to_string(m_hits.size()) + "\r\n";
    for (std::size_t i = 0; i < std::min(m_hits.size(), kShownListLimit); ++i)
        report += "  " + std::to_string(m_hits[i].number) + ". " + m_hits[i].title + " - " + m_hits[i].path +
                  "\r\n";
    if (m_hits.size() > kShownListLimit) report += MoreLine(m_hits.size() - kShownListLimit, "hit(s)");
    report += "Commands handled: " + std::to_string(m_commandsHandled) +
              "; searches asked: " + std::to_string(m_searchesAsked) +
              ", run: " + std::to_string(m_searchesRun) + "\r\n";
    report += "\r\n" + m_lastEvent + "\r\n";
    return report;
}
