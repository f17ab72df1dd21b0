#include "tools/pagehost/page_window.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "tools/pagehost/page_handover.h"
#include "tools/pagehost/report.h"

namespace {

const char kEmbedClass[] = "PageHostEmbed";
const DWORD kPageStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

void RegisterClasses(WNDPROC pageProc, WNDPROC embedProc) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA page{};
    page.lpfnWndProc = pageProc;
    page.hInstance = GetModuleHandleA(nullptr);
    page.hCursor = LoadCursor(nullptr, IDC_ARROW);
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    page.lpszClassName = kPageWindowClass;
    WNDCLASSA embed = page;
    embed.lpfnWndProc = embedProc;
    embed.lpszClassName = kEmbedClass;
    embed.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterClassA(&page) || !RegisterClassA(&embed))
        throw std::runtime_error(
            Format("cannot register the page window classes (error %lu)", GetLastError()));
    registered = true;
}

bool Focusable(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window) &&
           (GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP);
}

// The first tab stop inside `parent`, depth first in Z order; null when there is none.
HWND FirstTabStop(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (Focusable(child)) return child;
        if (HWND inner = FirstTabStop(child)) return inner;
    }
    return nullptr;
}

// The last tab stop inside `parent`, in the order of FirstTabStop; null when there is none.
HWND LastTabStop(HWND parent) {
    HWND last = nullptr;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (Focusable(child)) last = child;
        if (HWND inner = LastTabStop(child)) last = inner;
    }
    return last;
}

bool Contains(HWND outer, HWND inner) { return inner && (inner == outer || IsChild(outer, inner)); }

std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(GetWindowTextA(window, &text[0], length + 1)));
    return text;
}

void Describe(HWND parent, HWND embed, int depth, std::vector<std::string>* lines) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[256] = "";
        GetClassNameA(child, className, sizeof className);
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, embed, reinterpret_cast<POINT*>(&r), 2);
        lines->push_back(Format("depth=%d class=%s text=%s size=%ldx%ld pos=%ld,%ld visible=%d", depth,
                                Quoted(className).c_str(), Quoted(WindowText(child)).c_str(),
                                r.right - r.left, r.bottom - r.top, r.left, r.top,
                                IsWindowVisible(child) ? 1 : 0));
        Describe(child, embed, depth + 1, lines);
    }
}

}  // namespace

PageWindow::PageWindow() {
    RegisterClasses(PageProc, EmbedProc);
    page_.reset(CreateWindowExA(0, kPageWindowClass, "pagehost", kPageStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr),
                                this));
    if (!page_) throw std::runtime_error(Format("cannot create the page window (error %lu)", GetLastError()));
}

void PageWindow::ShowPage(const std::string& title, std::unique_ptr<PageLayout> layout) {
    layout_ = std::move(layout);
    SetWindowTextA(page_.get(), title.c_str());
    const SIZE client = layout_->ClientSize();
    RECT frame = {0, 0, client.cx, client.cy};
    AdjustWindowRect(&frame, kPageStyle, FALSE);
    SetWindowPos(page_.get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (size_t i = 0; i < layout_->EmbedCount(); ++i) {
        const RECT r = layout_->EmbedRect(i);
        HWND embed =
            CreateWindowExA(0, kEmbedClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                            r.left, r.top, r.right - r.left, r.bottom - r.top, page_.get(),
                            reinterpret_cast<HMENU>(i + 1), instance, nullptr);
        if (!embed)
            throw std::runtime_error(Format("cannot create an embed window (error %lu)", GetLastError()));
        embeds_.push_back(embed);
    }
    InvalidateRect(page_.get(), nullptr, TRUE);
    if (!IsWindowVisible(page_.get())) ShowWindow(page_.get(), SW_SHOWNORMAL);
    UpdateWindow(page_.get());
}

void PageWindow::ClearEmbeds() {
    for (HWND embed : embeds_) DestroyWindow(embed);
    embeds_.clear();
}

POINT PageWindow::EmbedPosition(size_t index) const {
    const RECT r = layout_->EmbedRect(index);
    return {r.left, r.top};
}

LRESULT CALLBACK PageWindow::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* page = reinterpret_cast<PageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return page && page->page_ ? page->OnMessage(message, wParam, lParam)
                               : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT PageWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Closing the page ends the hold; the window itself lives until its embeds are destroyed.
        closeRequested_ = holdEnds_ = true;
        return 0;
    case WM_COPYDATA: return TakePage(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(page_.get(), &paint);
        Paint(dc);
        EndPaint(page_.get(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_KEYDOWN:
        // Tab from the page itself enters the first embed, Shift+Tab the last.
        if (wParam == VK_TAB && !embeds_.empty()) {
            const bool backward = GetKeyState(VK_SHIFT) < 0;
            FocusInto(backward ? embeds_.back() : embeds_.front(), backward);
            return 0;
        }
        break;
    case WM_PARENTNOTIFY:
        // A click anywhere in an embed that does not hold the focus gives it the focus.
        if (LOWORD(wParam) == WM_LBUTTONDOWN) {
            POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            HWND embed = EmbedAt(at);
            if (embed && !Contains(embed, GetFocus())) FocusInto(embed, false);
        }
        break;
    }
    return DefWindowProcA(page_.get(), message, wParam, lParam);
}

bool PageWindow::TakePage(const COPYDATASTRUCT& request) {
    std::string path;
    if (refusingPages_ || closeRequested_ || !PageOfRequest(request, &path)) return false;
    handedOver_ = path;
    holdEnds_ = true;
    SetForegroundWindow(page_.get());
    return true;
}

LRESULT CALLBACK PageWindow::EmbedProc(HWND embed, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        auto* page = reinterpret_cast<PageWindow*>(GetWindowLongPtrA(GetParent(embed), GWLP_USERDATA));
        if (page && page->TabOutOf(embed, GetKeyState(VK_SHIFT) < 0)) return 0;
    }
    return DefWindowProcA(embed, message, wParam, lParam);
}

// Past the last (first) embed the page itself takes the focus, from where Tab enters the
// embeds again.
bool PageWindow::TabOutOf(HWND embed, bool backward) {
    const auto at = std::find(embeds_.begin(), embeds_.end(), embed);
    if (at == embeds_.end()) return false;
    const size_t index = size_t(at - embeds_.begin());
    if (backward ? index == 0 : index + 1 == embeds_.size())
        SetFocus(page_.get());
    else
        FocusInto(embeds_[backward ? index - 1 : index + 1], backward);
    return true;
}

// The focus goes to the embed's first (last) tab stop, else to the plug-in's window in it,
// else to the embed window itself.
void PageWindow::FocusInto(HWND embed, bool atLastTabStop) {
    HWND target = atLastTabStop ? LastTabStop(embed) : FirstTabStop(embed);
    if (!target) target = GetWindow(embed, GW_CHILD);
    SetFocus(target ? target : embed);
}

HWND PageWindow::EmbedAt(POINT client) const {
    for (HWND embed : embeds_) {
        RECT r;
        GetWindowRect(embed, &r);
        MapWindowPoints(HWND_DESKTOP, page_.get(), reinterpret_cast<POINT*>(&r), 2);
        if (PtInRect(&r, client)) return embed;
    }
    return nullptr;
}

void PageWindow::Paint(HDC dc) const {
    if (layout_) layout_->Paint(dc);
}

std::string PageWindow::Hold(DWORD milliseconds) {
    PumpMessages(milliseconds, &holdEnds_);
    holdEnds_ = closeRequested_;
    std::string page = std::exchange(handedOver_, std::string());
    return closeRequested_ ? std::string() : page;
}

void PumpMessages(DWORD milliseconds, const bool* stop) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        DWORD elapsed = GetTickCount() - start;
        if ((stop && *stop) || elapsed >= milliseconds) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

std::vector<std::string> DescribeEmbedContents(HWND embed) {
    std::vector<std::string> lines;
    Describe(embed, embed, 1, &lines);
    if (lines.empty()) lines.push_back("empty");
    return lines;
}
