#include "tools/pagehost/page_session.h"

#include <ole2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/handles.h"
#include "tools/pagehost/browser_services.h"
#include "tools/pagehost/embed_site.h"
#include "tools/pagehost/failure.h"
#include "tools/pagehost/local_file.h"
#include "tools/pagehost/page.h"
#include "tools/pagehost/page_handover.h"
#include "tools/pagehost/page_layout.h"
#include "tools/pagehost/page_window.h"
#include "tools/pagehost/plugin_catalog.h"
#include "tools/pagehost/plugin_module.h"
#include "tools/pagehost/report.h"
#include "tools/pagehost/stream.h"

namespace {

// The size an embed gets when its tag gives none.
const LONG kDefaultWidth = 300;
const LONG kDefaultHeight = 150;
const LONG kLargestSide = 4096;

// A width or height attribute in pixels ("120", "120px"); the default when absent or not a
// pixel count.
LONG PixelSize(const std::string* attribute, LONG fallback) {
    if (!attribute) return fallback;
    size_t p = attribute->find_first_not_of(" \t");
    if (p == std::string::npos || (*attribute)[p] < '0' || (*attribute)[p] > '9') return fallback;
    LONG pixels = 0;
    for (; p < attribute->size() && (*attribute)[p] >= '0' && (*attribute)[p] <= '9'; ++p)
        pixels = std::min(kLargestSide, pixels * 10 + ((*attribute)[p] - '0'));
    if (attribute->find('%', p) != std::string::npos) return fallback;
    return pixels;
}

struct OleSession {
    // The page thread is an OLE thread, as a browser's user-interface thread is.
    OleSession() : initialized(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() {
        if (initialized) OleUninitialize();
    }
    bool initialized;
};

// A named event that a watcher made; nothing when it has none under that name.
KernelHandle WatcherEvent(const std::string& name) {
    return KernelHandle(name.empty() ? nullptr : OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str()));
}

void Signal(const KernelHandle& event) {
    if (event) SetEvent(event.get());
}

class PageSession {
public:
    explicit PageSession(const SessionOptions& options)
        : options_(options),
          taken_(WatcherEvent(options.takenEvent)),
          shown_(WatcherEvent(options.shownEvent)) {}
    // Instances go first, then the windows, then the libraries whose code may still run in them.
    ~PageSession();
    // Shows the page, then each page handed over to its window, until the last hold ends.
    void Run(const std::string& firstPage);

private:
    void ShowPage(const std::string& path);
    void ShowFailure(const std::string& path, const std::string& message);
    void OpenPage(const std::string& path);
    void ChoosePlugins();
    void LayOut();
    void StartEmbed(EmbedSite& site, size_t index);
    void ReportContents();
    void DestroyInstances();

    OleSession ole_;
    const SessionOptions& options_;
    KernelHandle taken_, shown_;
    std::string pagePath_;
    PageContent page_;
    std::vector<EmbedSite> sites_;
    std::vector<std::unique_ptr<PluginModule>> modules_;  // first use first; kept across pages
    std::unique_ptr<PageWindow> window_;
};

void PageSession::OpenPage(const std::string& path) {
    pagePath_ = path;
    LocalFile page = ReadLocalFile(pagePath_);
    page_ = ReadPage(page.bytes);
    if (page_.embeds.empty())
        throw RunFailure(kExitBadPage, Format("no embed tag in \"%s\"", pagePath_.c_str()));
    ReportLine(Format("page %s embeds=%u", Quoted(pagePath_).c_str(), unsigned(page_.embeds.size())));
}

void PageSession::ChoosePlugins() {
    const std::vector<PluginFile> plugins = ScanPluginFolder(options_.pluginFolder);
    sites_.clear();
    sites_.resize(page_.embeds.size());
    for (size_t i = 0; i < page_.embeds.size(); ++i) {
        const EmbedTag& tag = page_.embeds[i];
        EmbedSite& site = sites_[i];
        site.number = int(i + 1);
        const std::string* type = tag.Find("type");
        if (!type || type->empty())
            throw RunFailure(kExitBadPage, Format("embed %d has no type attribute", site.number));
        site.mimeType = *type;
        if (tag.attributes.size() > size_t(INT16_MAX))
            throw RunFailure(kExitBadPage,
                             Format("embed %d has more attributes than NPP_New takes", site.number));
        const PluginFile* file = FindPluginForType(plugins, site.mimeType);
        if (!file)
            throw RunFailure(kExitBadPage, Format("no plug-in for type \"%s\" (embed %d) in \"%s\"",
                                                  type->c_str(), site.number, options_.pluginFolder.c_str()));
        for (const auto& module : modules_)
            if (module->Path() == file->path) site.plugin = module.get();
        if (!site.plugin) {
            modules_.push_back(std::make_unique<PluginModule>(file->path));
            site.plugin = modules_.back().get();
        }
        ReportLine(site.Prefix() + "type=" + Quoted(site.mimeType) + " plug-in=" + Quoted(file->path));
        for (size_t a = 0; a < tag.attributes.size(); ++a) {
            const Attribute& attribute = tag.attributes[a];
            ReportLine(site.Prefix() + Format("argn[%u]=%s argv[%u]=%s", unsigned(a),
                                              Quoted(attribute.name).c_str(), unsigned(a),
                                              Quoted(attribute.value).c_str()));
        }
    }
}

void PageSession::LayOut() {
    std::vector<SIZE> sizes;
    for (const EmbedTag& tag : page_.embeds)
        sizes.push_back(
            {PixelSize(tag.Find("width"), kDefaultWidth), PixelSize(tag.Find("height"), kDefaultHeight)});
    auto layout = std::make_unique<PageLayout>(page_.blocks, sizes);
    for (const TextBox& text : layout->Texts())
        ReportLine(Format("text heading=%d x=%ld y=%ld width=%ld height=%ld %s", text.heading, text.rect.left,
                          text.rect.top, text.rect.right - text.rect.left, text.rect.bottom - text.rect.top,
                          Quoted(text.text).c_str()));
    if (!window_) window_ = std::make_unique<PageWindow>();
    window_->ShowPage("pagehost - " + (page_.title.empty() ? pagePath_ : page_.title), std::move(layout));
}

void PageSession::StartEmbed(EmbedSite& site, size_t index) {
    const NPPluginFuncs& plugin = site.plugin->Callbacks();
    EmbedTag& tag = page_.embeds[index];
    std::vector<char*> names, values;
    for (Attribute& attribute : tag.attributes) {
        names.push_back(attribute.name.data());
        values.push_back(attribute.value.data());
    }
    site.npp.ndata = &site;
    NPError result = plugin.newp(&site.mimeType[0], &site.npp, NP_EMBED, int16_t(names.size()), names.data(),
                                 values.data(), nullptr);
    ReportLine(site.Prefix() + Format("NPP_New type=%s mode=%d argc=%u -> %d", Quoted(site.mimeType).c_str(),
                                      NP_EMBED, unsigned(names.size()), result));
    if (result != NPERR_NO_ERROR) return;
    site.live = true;

    site.window = window_->Embed(index);
    RECT client;
    GetClientRect(site.window, &client);
    POINT at = window_->EmbedPosition(index);
    NPWindow& w = site.npWindow;
    w.window = site.window;
    w.x = at.x;
    w.y = at.y;
    w.width = uint32_t(client.right);
    w.height = uint32_t(client.bottom);
    w.clipRect = {uint16_t(at.y), uint16_t(at.x), uint16_t(at.y + client.bottom),
                  uint16_t(at.x + client.right)};
    w.type = NPWindowTypeWindow;
    result = plugin.setwindow(&site.npp, &w);
    ReportLine(site.Prefix() + Format("NPP_SetWindow hwnd=%s x=%ld y=%ld width=%lu height=%lu -> %d",
                                      HandleText(site.window).c_str(), long(w.x), long(w.y),
                                      (unsigned long)w.width, (unsigned long)w.height, result));
    PumpMessages(0);

    const std::string* src = tag.Find("src");
    if (!src || src->empty()) return;
    LocalFile data;
    try {
        data = ReadLocalFile(ResolvePath(FolderOf(pagePath_), *src));
    } catch (const RunFailure& failure) {
        ReportLine(site.Prefix() + "stream " + Quoted(*src) + " not delivered: " + failure.what());
        return;
    }
    DeliverStream(site, data, options_.chunkLimit);
    PumpMessages(0);
}

void PageSession::ReportContents() {
    for (const EmbedSite& site : sites_)
        for (const std::string& line : DescribeEmbedContents(window_->Embed(size_t(site.number - 1))))
            ReportLine(site.Prefix() + "window " + line);
}

void PageSession::DestroyInstances() {
    for (EmbedSite& site : sites_) {
        if (!site.live) continue;
        NPSavedData* saved = nullptr;
        NPError result = site.plugin->Callbacks().destroy(&site.npp, &saved);
        site.live = false;
        ReportLine(site.Prefix() + Format("NPP_Destroy -> %d", result));
        // Saved data would come back to a later instance of the page; this browser has none.
        if (saved) {
            BrowserServices()->memfree(saved->buf);
            BrowserServices()->memfree(saved);
        }
    }
}

void PageSession::ShowPage(const std::string& path) {
    OpenPage(path);
    ChoosePlugins();
    for (auto& module : modules_)
        if (!module->Started()) module->Start(BrowserServices());
    LayOut();
    for (size_t i = 0; i < sites_.size(); ++i) StartEmbed(sites_[i], i);
    Signal(shown_);  // each embed's messages, painting included, ran as it started
}

// A page handed over that cannot be shown: the window says why instead.
void PageSession::ShowFailure(const std::string& path, const std::string& message) {
    ReportLine("page " + Quoted(path) + " not shown: " + message);
    sites_.clear();
    pagePath_ = path;
    page_ = PageContent{};
    PageBlock block;
    block.text = "This page cannot be shown: " + message;
    page_.blocks.push_back(block);
    LayOut();
}

void PageSession::Run(const std::string& firstPage) {
    ShowPage(firstPage);
    for (;;) {
        ReportLine(Format("hold %lu ms", (unsigned long)options_.holdMilliseconds));
        const std::string next = window_->Hold(options_.holdMilliseconds);
        if (next.empty())
            window_->RefusePages();
        else
            Signal(taken_);
        ReportContents();
        if (next.empty()) return;
        // Every instance of the old page is destroyed before the new page creates any.
        ReportLine("navigate " + Quoted(next));
        DestroyInstances();
        if (options_.freeLibrariesBetweenPages) CoFreeUnusedLibraries();
        window_->ClearEmbeds();
        try {
            ShowPage(next);
        } catch (const RunFailure& failure) {
            DestroyInstances();
            window_->ClearEmbeds();
            ShowFailure(next, failure.what());
        }
    }
}

PageSession::~PageSession() {
    DestroyInstances();
    window_.reset();
    for (auto& module : modules_) module.reset();
}

}  // namespace

int RunPage(const SessionOptions& options) {
    const std::string page = ResolvePath(".", options.page);
    // An unreadable page is refused here rather than handed over.
    ReadLocalFile(page);
    if (HWND window = HandPageOver(page)) {
        ReportLine("page " + Quoted(page) + " handed over to the open page window " + HandleText(window));
        return kExitDone;
    }
    PageSession session(options);
    session.Run(page);
    return kExitDone;
}
