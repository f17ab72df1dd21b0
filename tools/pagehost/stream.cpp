/*
 * Delivers a local file to a plug-in instance as one NPAPI stream. DeliverStream opens the stream,
 * and the type the plug-in answers decides whether it gets the bytes, the file name or both;
 * WriteAll sends the bytes in pieces the plug-in has room for. The stream structure and its URL
 * live on DeliverStream's stack, so they are valid only until it returns.
 */
#include "tools/pagehost/stream.h"

#include <algorithm>
#include <vector>

#include "tools/pagehost/page_window.h"
#include "tools/pagehost/plugin_module.h"
#include "tools/pagehost/report.h"

namespace {

// How often, a few milliseconds apart, a plug-in may take nothing before the stream is ended.
const int kStallLimit = 100;
const DWORD kStallPause = 10;

// Writes the whole file; answers the reason with which the stream ends.
NPReason WriteAll(EmbedSite& site, NPStream& stream, const std::string& bytes, uint32_t chunkLimit) {
    const NPPluginFuncs& plugin = site.plugin->Callbacks();
    // NPP_Write takes a writable pointer, so the plug-in gets a copy and the file's own bytes stay
    // unchanged.
    std::vector<char> buffer(bytes.begin(), bytes.end());
    uint32_t offset = 0;
    int stalls = 0;
    // An empty file skips the loop and ends as done, without a write.
    while (offset < buffer.size()) {
        int32_t ready = plugin.writeready(&site.npp, &stream);
        ReportLine(site.Prefix() + Format("NPP_WriteReady -> %ld", long(ready)));
        int32_t taken = 0;
        if (ready > 0) {
            // With 5000 bytes left, room for 65536 and a limit of 4096, this sends 4096 and next
            // time 904.
            uint32_t length = std::min({uint32_t(ready), chunkLimit, uint32_t(buffer.size() - offset)});
            taken =
                plugin.write(&site.npp, &stream, int32_t(offset), int32_t(length), buffer.data() + offset);
            ReportLine(site.Prefix() + Format("NPP_Write offset=%lu len=%lu -> %ld", (unsigned long)offset,
                                              (unsigned long)length, long(taken)));
            if (taken < 0) return NPRES_NETWORK_ERR;
            // A plug-in may take less than offered, and the rest is offered again. An answer above
            // the offered length is capped, so that no bytes are skipped.
            offset += std::min(uint32_t(taken), length);
        }
        if (taken > 0) {
            stalls = 0;
        } else {
            // Only rounds in a row count. The hundredth ends the stream after 99 pauses of 10
            // milliseconds, about one second.
            if (++stalls >= kStallLimit) return NPRES_NETWORK_ERR;
            // Dispatching messages instead of sleeping lets a plug-in that works by window
            // messages or timers make room.
            PumpMessages(kStallPause);
        }
    }
    return NPRES_DONE;
}

}  // namespace

void DeliverStream(EmbedSite& site, const LocalFile& file, uint32_t chunkLimit) {
    const NPPluginFuncs& plugin = site.plugin->Callbacks();
    const std::string url = FileUrl(file.path);
    NPStream stream{};
    stream.ndata = &site;
    stream.url = url.c_str();
    stream.end = uint32_t(file.bytes.size());
    stream.lastmodified = file.lastModified;

    // Stays in force when the plug-in does not set a type.
    uint16_t type = NP_NORMAL;
    NPError result = plugin.newstream(&site.npp, &site.mimeType[0], &stream, false, &type);
    ReportLine(site.Prefix() + Format("NPP_NewStream url=%s end=%lu -> %d stype=%u", Quoted(url).c_str(),
                                      (unsigned long)stream.end, result, type));
    // A refused stream was never opened, so it gets no NPP_DestroyStream.
    if (result != NPERR_NO_ERROR) return;

    NPReason reason = NPRES_DONE;
    if (type == NP_NORMAL || type == NP_ASFILE) {
        reason = WriteAll(site, stream, file.bytes, chunkLimit);
    } else if (type != NP_ASFILEONLY) {
        // A local file is not offered for seeking.
        reason = NPRES_NETWORK_ERR;
    }
    // The file name follows only when all bytes were taken; with NP_ASFILEONLY nothing was written
    // and the reason is still done.
    if (reason == NPRES_DONE && (type == NP_ASFILE || type == NP_ASFILEONLY)) {
        if (plugin.asfile) {
            plugin.asfile(&site.npp, &stream, file.path.c_str());
            ReportLine(site.Prefix() + "NPP_StreamAsFile fname=" + Quoted(file.path));
        } else {
            reason = NPRES_NETWORK_ERR;
        }
    }
    // Every accepted stream ends here, failed ones included.
    result = plugin.destroystream(&site.npp, &stream, reason);
    ReportLine(site.Prefix() + Format("NPP_DestroyStream reason=%d -> %d", reason, result));
}
