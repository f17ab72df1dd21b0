#include "tools/pagehost/page_window.h"

#include <algorithm>
#include <stdexcept>

#include "tools/pagehost/report.h"

namespace {

const char kPageClass[] = "PageHostPage";
const char kEmbedClass[] = "PageHostEmbed";
const int kMargin = 8;

void RegisterClasses(WNDPROC pageProc) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA page{};
    page.lpfnWndProc = pageProc;
    page.hInstance = GetModuleHandleA(nullptr);
    page.hCursor = LoadCursor(nullptr, IDC_ARROW);
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    page.lpszClassName = kPageClass;
    WNDCLASSA embed = page;
    embed.lpfnWndProc = DefWindowProcA;
    embed.lpszClassName = kEmbedClass;
    embed.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterClassA(&page) || !RegisterClassA(&embed))
        throw std::runtime_error(
            Format("cannot register the page window classes (error %lu)", GetLastError()));
    registered = true;
}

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

PageWindow::PageWindow(const std::string& title, const std::vector<SIZE>& embedSizes) {
    RegisterClasses(PageProc);
    RECT client = {0, 0, 2 * kMargin, kMargin};
    for (const SIZE& size : embedSizes) {
        positions_.push_back({kMargin, client.bottom});
        client.right = std::max(client.right, LONG(size.cx + 2 * kMargin));
        client.bottom += size.cy + kMargin;
    }
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame = client;
    AdjustWindowRect(&frame, style, FALSE);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    page_.reset(CreateWindowExA(0, kPageClass, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                instance, this));
    if (!page_) throw std::runtime_error(Format("cannot create the page window (error %lu)", GetLastError()));
    for (size_t i = 0; i < embedSizes.size(); ++i) {
        HWND embed =
            CreateWindowExA(0, kEmbedClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                            positions_[i].x, positions_[i].y, embedSizes[i].cx, embedSizes[i].cy, page_.get(),
                            reinterpret_cast<HMENU>(i + 1), instance, nullptr);
        if (!embed)
            throw std::runtime_error(Format("cannot create an embed window (error %lu)", GetLastError()));
        embeds_.push_back(embed);
    }
    ShowWindow(page_.get(), SW_SHOWNORMAL);
    UpdateWindow(page_.get());
}

LRESULT CALLBACK PageWindow::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Closing the page ends the hold; the window itself lives until its embeds are destroyed.
    auto* page = reinterpret_cast<PageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_CLOSE && page) {
        page->closeRequested_ = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PageWindow::Hold(DWORD milliseconds) { PumpMessages(milliseconds, &closeRequested_); }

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
