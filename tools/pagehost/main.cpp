// pagehost: a small NPAPI browser.  It opens an HTML page, finds its embed tags, picks each
// tag's plug-in by the MIME types in the plug-ins' version resources, drives the plug-ins as
// a browser does and reports every step on stdout.  A start while a page window is open hands
// the page to that window, which navigates to it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/pagehost/failure.h"
#include "tools/pagehost/page_session.h"
#include "tools/pagehost/report.h"

namespace {

const char kUsage[] =
    "usage: pagehost [--plugins FOLDER] [--hold MILLISECONDS] [--chunk BYTES] [--taken-event NAME]\n"
    "                [--shown-event NAME] [--free-unused-libraries] PAGE.html\n"
    "  --plugins  folder of the plug-in DLLs (default: pagehost's own folder)\n"
    "  --hold     how long each page stays open with messages dispatched (default: 1000)\n"
    "  --chunk    largest block handed to NPP_Write (default: 4096)\n"
    "  --taken-event  an event set as a page handed over is taken\n"
    "  --shown-event  an event set as each page has been shown and painted\n"
    "  --free-unused-libraries  CoFreeUnusedLibraries after a page's instances are destroyed\n"
    "While a pagehost window is open, a start hands the page to it and ends.\n";

std::string OwnFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full = path;
    size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

unsigned long Number(const char* option, const char* text, unsigned long smallest) {
    char* end = nullptr;
    unsigned long value = strtoul(text, &end, 10);
    if (!*text || *end || *text == '-' || value < smallest)
        throw RunFailure(kExitUsage,
                         Format("%s wants a number of at least %lu, not \"%s\"", option, smallest, text));
    return value;
}

SessionOptions ParseOptions(int argc, char** argv) {
    SessionOptions options;
    options.pluginFolder = OwnFolder();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            fputs(kUsage, stdout);
            exit(kExitDone);
        } else if (arg == "--plugins" && hasValue) {
            options.pluginFolder = argv[++i];
        } else if (arg == "--hold" && hasValue) {
            options.holdMilliseconds = Number("--hold", argv[++i], 0);
        } else if (arg == "--chunk" && hasValue) {
            options.chunkLimit = Number("--chunk", argv[++i], 1);
        } else if (arg == "--taken-event" && hasValue) {
            options.takenEvent = argv[++i];
        } else if (arg == "--shown-event" && hasValue) {
            options.shownEvent = argv[++i];
        } else if (arg == "--free-unused-libraries") {
            options.freeLibrariesBetweenPages = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw RunFailure(kExitUsage, "unknown option or missing value: " + arg);
        } else if (options.page.empty()) {
            options.page = arg;
        } else {
            throw RunFailure(kExitUsage, "more than one page: " + arg);
        }
    }
    if (options.page.empty()) throw RunFailure(kExitUsage, "no page given");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    // Lines end in "\n" alone: the report is read on the Unix side of Wine as well.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    try {
        return RunPage(ParseOptions(argc, argv));
    } catch (const RunFailure& failure) {
        fprintf(stderr, "pagehost: %s\n", failure.what());
        if (failure.code == kExitUsage) fputs(kUsage, stderr);
        return failure.code;
    } catch (const std::exception& failure) {
        fprintf(stderr, "pagehost: %s\n", failure.what());
        return kExitPluginFailed;
    }
}
