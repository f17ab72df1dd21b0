// How a results page of many links scales in pagehost with NPOVAX.dll and TRESSEL.OCX: the
// agent's own results page (a Search embed, then one Hyperlink embed per hit) of 10, 100 and
// 1,000 links, each handed over to one open page window after the page with no link, the sizes
// alternating round by round. Printed per size: the time from the hand-over to the page shown and
// painted, split by the stages pagehost reports and the stages NPOVAX.dll's stage clock times;
// the same for the page going; per link the windows, top-level windows, GDI objects and private
// bytes the page adds; and what is left once the page with no link is back. Figures are printed
// with their targets marked; none decides the exit code.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "container/stage_clock.h"
#include "framework/core/handles.h"
#include "figures.h"
#include "scale_pagehost.h"
#include "search_host.h"
#include "tests/fixtures/agent_driver.h"
#include "tools/agent/results_page.h"

using scale_bench::HostSample;
using scale_bench::PagehostRun;
using scale_bench::ReportLine;

namespace {

constexpr int kRounds = 5;
constexpr int kSizes[] = {10, 100, 1000};
constexpr int kTargetSize = 1000;
constexpr double kTargetShownMs = 2000;
constexpr double kLinearSlack = 1.25;  // time per link at 1,000 links against 100, at most
constexpr long long kMemorySlackBytes = 1 << 20;
constexpr DWORD kPageTimeoutMs = 300000;
// The base the agent of AgentOnBase runs on, so that the page's Search embed switches nothing.
constexpr char kBase[] = "AntiVirus";
constexpr char kQuery[] = "scale";
constexpr int kReferenceWindows = 200;

const char* const kStageNames[] = {"container objects",   "safety check", "CoCreateInstance", "state load",
                                   "in-place activation", "repaint",      "control release",  "view end"};
static_assert(std::size(kStageNames) == size_t(Stage::count), "one name per stage of the clock");

std::string PageHtml(int links) {
    std::vector<SearchHit> hits;
    for (int i = 1; i <= links; ++i)
        hits.push_back({i, "Document " + std::to_string(i) + " of the scale page",
                        "C:\\Documents\\scale\\document" + std::to_string(i) + ".txt"});
    return ResultsPageHtml(kBase, 0, kQuery, hits);
}

// Milliseconds by stage for one page shown or gone.
using Stages = std::map<std::string, double>;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The yardstick of the machine's speed at the moment, which swings as other work shares it: one
// plain child window made visible in a shown window of this process and destroyed again, through
// the same window server as pagehost's windows.
class ReferenceWindow {
public:
    ReferenceWindow()
        : top_(CreateWindowExA(0, "STATIC", "scale_bench reference", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200,
                               nullptr, nullptr, nullptr, nullptr)) {}
    // Milliseconds per window, over `count` windows made and destroyed one after another.
    double Measure(int count) const {
        const LARGE_INTEGER start = bench::Now();
        for (int i = 0; i < count; ++i)
            DestroyWindow(CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top_.get(),
                                          nullptr, nullptr, nullptr));
        return bench::Milliseconds(start, bench::Now()) / count;
    }

private:
    OwnedWindow top_;
};

// The stage clock of NPOVAX.dll, mapped for pagehost to fill.
class StageClockTable {
public:
    StageClockTable() : name_("scale_bench stage clock " + std::to_string(GetCurrentProcessId())) {
        mapping_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          sizeof(StageTotals), name_.c_str()));
        if (mapping_) view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, sizeof(StageTotals)));
        if (view_) SetEnvironmentVariableA(kStageClockVariable, name_.c_str());
    }
    ~StageClockTable() { SetEnvironmentVariableA(kStageClockVariable, nullptr); }
    bool Mapped() const { return static_cast<bool>(view_); }
    StageTotals Read() const { return *static_cast<const StageTotals*>(view_.get()); }

private:
    std::string name_;
    KernelHandle mapping_;
    MappedView view_;
};

// The clock's stages between two readings, in milliseconds.
void AddClockStages(const StageTotals& before, const StageTotals& after, Stage first, Stage last,
                    Stages& stages) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int s = int(first); s <= int(last); ++s)
        stages[std::string("  clock: ") + kStageNames[s]] =
            double(after.ticks[s] - before.ticks[s]) * 1000.0 / double(frequency.QuadPart);
}

// The show's stages from pagehost's report: lines [navigate, hold] of a page of `links` links.
Stages ShownStages(const std::vector<ReportLine>& lines, int links) {
    Stages stages;
    size_t page = 0, firstNew = 0, lastText = 0;
    std::vector<size_t> created(links + 2), placed(links + 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (!page && StartsWith(text, "page ")) page = i;
        if (StartsWith(text, "text ") && !firstNew) lastText = i;
        int embed = 0;
        char call[32] = "";
        if (sscanf(text.c_str(), "embed %d %31s", &embed, call) == 2 && embed >= 1 && embed <= links + 1) {
            if (std::string(call) == "NPP_New") created[embed] = i;
            if (std::string(call) == "NPP_SetWindow") placed[embed] = i;
            if (embed == 1 && created[1]) firstNew = created[1];
        }
    }
    const size_t hold = lines.size() - 1;
    stages["old page gone, page read"] = bench::Milliseconds(lines[0].arrived, lines[page].arrived);
    stages["plug-ins chosen, tags reported, text laid out"] =
        bench::Milliseconds(lines[page].arrived, lines[lastText].arrived);
    stages["page window sized, embed windows made, page painted"] =
        bench::Milliseconds(lines[lastText].arrived, lines[firstNew].arrived);
    stages["Search embed: window, queued messages"] =
        bench::Milliseconds(lines[firstNew].arrived, lines[created[2]].arrived);
    double setWindow = 0, pumped = 0;
    for (int k = 2; k <= links + 1; ++k) {
        setWindow += bench::Milliseconds(lines[created[k]].arrived, lines[placed[k]].arrived);
        const size_t next = k == links + 1 ? hold : created[k + 1];
        pumped += bench::Milliseconds(lines[placed[k]].arrived, lines[next].arrived);
    }
    stages["links: NPP_SetWindow"] = setWindow;
    stages["links: queued messages (paint), next NPP_New"] = pumped;
    stages["shown: hand-over to page painted"] = bench::Milliseconds(lines[0].arrived, lines[hold].arrived);
    return stages;
}

struct Figures {
    std::map<std::string, std::vector<double>> shown, gone;
    std::vector<double> referenceMs;  // one reference window, measured just before the page
    std::vector<HostSample> before, during, after;
};

double Median(const std::vector<double>& values) { return bench::SpreadOf(values).median; }

void PrintStages(const char* what, const std::map<std::string, std::vector<double>>& stages, int links) {
    std::printf("  %s, %d links: median ms [p25-p75], per link us\n", what, links);
    for (const auto& [name, values] : stages)
        std::printf("    %-58s %9.1f [%9.1f-%9.1f] %8.1f\n", name.c_str(), Median(values),
                    bench::SpreadOf(values).p25, bench::SpreadOf(values).p75,
                    Median(values) * 1000.0 / links);
}

// One page of `links` links handed over after the page with no link, and the page with no
// link handed over again; false when pagehost did not show either.
bool ShowAndGo(PagehostRun& host, const StageClockTable& clock, const ReferenceWindow& reference,
               const std::string& page, const std::string& empty, int links, Figures& figures) {
    figures.referenceMs.push_back(reference.Measure(kReferenceWindows));
    figures.before.push_back(host.Sample());
    StageTotals clockBefore = clock.Read();
    size_t from = host.LineCount();
    if (!host.HandOver(page)) return false;
    const int navigate = host.WaitForLine("navigate ", from, kPageTimeoutMs);
    const int hold = navigate < 0 ? -1 : host.WaitForLine("hold ", size_t(navigate), kPageTimeoutMs);
    if (hold < 0) return false;
    Stages shown = ShownStages(host.Lines(size_t(navigate), size_t(hold) + 1), links);
    StageTotals clockShown = clock.Read();
    AddClockStages(clockBefore, clockShown, Stage::containerObjects, Stage::repaint, shown);
    figures.during.push_back(host.Sample());

    from = host.LineCount();
    LARGE_INTEGER handed;
    QueryPerformanceCounter(&handed);
    if (!host.HandOver(empty)) return false;
    const int next = host.WaitForLine("navigate ", from, kPageTimeoutMs);
    const int read = next < 0 ? -1 : host.WaitForLine("page ", size_t(next), kPageTimeoutMs);
    const int held = read < 0 ? -1 : host.WaitForLine("hold ", size_t(read), kPageTimeoutMs);
    if (held < 0) return false;
    const std::vector<ReportLine> lines = host.Lines(size_t(next), size_t(read) + 1);
    Stages gone;
    gone["windows reported at the hold's end"] = bench::Milliseconds(handed, lines.front().arrived);
    gone["instances destroyed, embed windows destroyed, next page read"] =
        bench::Milliseconds(lines.front().arrived, lines.back().arrived);
    AddClockStages(clockShown, clock.Read(), Stage::controlRelease, Stage::viewEnd, gone);
    figures.after.push_back(host.Sample());
    for (const auto& [name, ms] : shown) figures.shown[name].push_back(ms);
    for (const auto& [name, ms] : gone) figures.gone[name].push_back(ms);
    return true;
}

struct Growth {
    std::vector<double> windows, topLevel, gdi, privateKb, leftWindows, leftGdi, leftPrivateKb;
};

Growth GrowthOf(const Figures& f, int links) {
    Growth g;
    for (size_t i = 0; i < f.during.size(); ++i) {
        const HostSample &b = f.before[i], &d = f.during[i], &a = f.after[i];
        g.windows.push_back((double(d.windows) - double(b.windows)) / links);
        g.topLevel.push_back((double(d.topLevelWindows) - double(b.topLevelWindows)) / links);
        g.gdi.push_back((double(d.gdiObjects) - double(b.gdiObjects)) / links);
        g.privateKb.push_back(double(d.privateBytes - b.privateBytes) / 1024.0 / links);
        g.leftWindows.push_back(double(a.windows) - double(b.windows));
        g.leftGdi.push_back(double(a.gdiObjects) - double(b.gdiObjects));
        g.leftPrivateKb.push_back(double(a.privateBytes - b.privateBytes) / 1024.0);
    }
    return g;
}

const char* Met(bool met) { return met ? "met" : "not met"; }

void PrintResults(std::map<int, Figures>& bySize, const std::vector<long long>& emptyPagePrivate) {
    const std::string total = "shown: hand-over to page painted";
    for (int links : kSizes) {
        Figures& f = bySize[links];
        PrintStages("page shown", f.shown, links);
        PrintStages("page gone", f.gone, links);
        const HostSample& d = f.during.back();
        std::printf(
            "  %d links on the page (last round): %zu link buttons, %zu visible windows left unpainted, "
            "focus in %s\n",
            links, d.linkButtons, d.unpainted, d.focus.empty() ? "no window" : d.focus.c_str());
    }
    std::printf("  per link, median [p25-p75]: windows, top-level windows, GDI objects, private KiB; "
                "and what is left after the page went\n");
    std::map<int, Growth> growth;
    for (int links : kSizes) {
        const Growth& g = growth[links] = GrowthOf(bySize[links], links);
        auto spread = [](const std::vector<double>& v) {
            static char text[4][64];
            static int slot = 0;
            char* out = text[slot++ % 4];
            std::snprintf(out, 64, "%.2f [%.2f-%.2f]", Median(v), bench::SpreadOf(v).p25,
                          bench::SpreadOf(v).p75);
            return out;
        };
        std::printf("    %5d links: windows %s, top-level %s, GDI %s, private KiB %s\n", links,
                    spread(g.windows), spread(g.topLevel), spread(g.gdi), spread(g.privateKb));
        std::printf("           left, round by round: windows");
        for (double left : g.leftWindows) std::printf(" %+.0f", left);
        std::printf(", GDI");
        for (double left : g.leftGdi) std::printf(" %+.0f", left);
        std::printf(", private KiB");
        for (double left : g.leftPrivateKb) std::printf(" %+.0f", left);
        std::printf("\n");
    }
    std::printf("  private bytes with the page with no link shown, after each round:");
    for (long long bytes : emptyPagePrivate) std::printf(" %lld", bytes);
    std::printf("\n");

    const double shownMs = Median(bySize[kTargetSize].shown[total]);
    const double perLink1000 = shownMs / kTargetSize;
    const double perLink100 = Median(bySize[100].shown[total]) / 100;
    const double perLink10 = Median(bySize[10].shown[total]) / 10;
    std::printf("scale_bench: shown per link: %.2f ms at 10 links, %.2f ms at 100, %.2f ms at 1,000\n",
                perLink10, perLink100, perLink1000);
    std::vector<double> referenceMs;
    for (int links : kSizes)
        for (double ms : bySize[links].referenceMs) referenceMs.push_back(ms);
    const double referenceMedian = Median(referenceMs);
    std::printf(
        "scale_bench: one reference window (a plain child made visible and destroyed) %.3f ms [%.3f-%.3f]; "
        "a link shown at 1,000 links costs %.1f reference windows\n",
        referenceMedian, bench::SpreadOf(referenceMs).p25, bench::SpreadOf(referenceMs).p75,
        perLink1000 / referenceMedian);
    std::printf("scale_bench: a page of 1,000 links shown in %.0f ms (target at most %.0f ms: %s)\n", shownMs,
                kTargetShownMs, Met(shownMs <= kTargetShownMs));
    std::printf("scale_bench: time per link at 1,000 links / at 100 links %.2f (target at most %.2f: %s)\n",
                perLink1000 / perLink100, kLinearSlack, Met(perLink1000 <= kLinearSlack * perLink100));
    const Growth &g100 = growth[100], &g1000 = growth[1000];
    // Private bytes follow the heap, which keeps what a bigger page took for the next one: they are
    // printed, and judged only by their growth over the rounds.
    const bool objectsLinear = Median(g1000.windows) == Median(g100.windows) &&
                               Median(g1000.topLevel) == Median(g100.topLevel) &&
                               Median(g1000.gdi) == Median(g100.gdi);
    std::printf(
        "scale_bench: windows, top-level windows and GDI objects per link the same at 1,000 links as at "
        "100: %s\n",
        Met(objectsLinear));
    // The first round's pages make what the process keeps once made (fonts, caches).
    bool givenBack = true;
    for (int links : kSizes) {
        const Growth& g = growth[links];
        for (size_t round = 1; round < g.leftWindows.size(); ++round)
            givenBack = givenBack && g.leftWindows[round] == 0 && g.leftGdi[round] == 0;
    }
    const long long earlierPeak = *std::max_element(emptyPagePrivate.begin(), emptyPagePrivate.end() - 1);
    const long long memoryGrowth = emptyPagePrivate.back() - earlierPeak;
    givenBack = givenBack && memoryGrowth <= kMemorySlackBytes;
    std::printf(
        "scale_bench: after each page from the second round on every window and GDI object given back, "
        "and private bytes after the last round within %lld KiB of the earlier rounds' highest (%+lld): "
        "%s\n",
        kMemorySlackBytes / 1024, memoryGrowth, Met(givenBack));
}

}  // namespace

int main() {
    StageClockTable clock;
    search_test::AgentOnBase agent("", false);
    agent_driver::TempFolder folder;
    if (!clock.Mapped() || !agent.running()) {
        std::printf("scale_bench: %s\n", clock.Mapped() ? "the agent did not start" : "no stage clock");
        return 1;
    }
    const std::string empty = folder.PathOf("links0.htm");
    folder.Write("links0.htm", PageHtml(0));
    for (int links : kSizes) folder.Write("links" + std::to_string(links) + ".htm", PageHtml(links));

    PagehostRun host(agent_driver::BinFolder(), empty);
    if (!host.Started() || host.WaitForLine("hold ", 0, kPageTimeoutMs) < 0) {
        std::printf("scale_bench: pagehost did not show the page with no link\n");
        return 1;
    }
    std::printf("scale_bench: the agent's results page with 10, 100 and 1,000 links, each handed over to one "
                "pagehost window after the page with no link, %d rounds, the sizes alternating in each\n",
                kRounds);
    const ReferenceWindow reference;
    std::map<int, Figures> bySize;
    std::vector<long long> emptyPagePrivate;
    for (int round = 0; round < kRounds; ++round) {
        for (int links : kSizes)
            if (!ShowAndGo(host, clock, reference, folder.PathOf("links" + std::to_string(links) + ".htm"),
                           empty, links, bySize[links])) {
                std::printf("scale_bench: pagehost did not show the page of %d links in round %d\n", links,
                            round + 1);
                return 1;
            }
        emptyPagePrivate.push_back(host.Sample().privateBytes);
    }
    PrintResults(bySize, emptyPagePrivate);
    return 0;
}
