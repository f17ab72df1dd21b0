#include "plugin/live_instances.h"

#include <map>
#include <new>

namespace {

std::map<NPP, EmbedInstance*> g_liveInstances;
BuildInProgress* g_pInnermostBuild = nullptr;  // builds nest when a browser re-enters

}  // namespace

bool EnlistInstance(NPP instance, EmbedInstance* record) {
    try {
        g_liveInstances[instance] = record;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

EmbedInstance* LiveRecord(NPP instance) {
    if (!instance || !instance->pdata) return nullptr;
    const auto found = g_liveInstances.find(instance);
    // The browser's structure must still carry the record the plug-in gave it.
    return found != g_liveInstances.end() && found->second == instance->pdata ? found->second : nullptr;
}

void DelistInstance(NPP instance) { g_liveInstances.erase(instance); }

EmbedInstance* DelistAnyInstance() {
    if (g_liveInstances.empty()) return nullptr;
    const auto first = g_liveInstances.begin();
    EmbedInstance* record = first->second;
    g_liveInstances.erase(first);
    return record;
}

BuildInProgress::BuildInProgress(EmbedInstance& record) : m_record(record), m_outer(g_pInnermostBuild) {
    g_pInnermostBuild = this;
}

BuildInProgress::~BuildInProgress() { Finish(); }

bool BuildInProgress::Finish() {
    if (!m_bFinished) {
        m_bFinished = true;
        g_pInnermostBuild = m_outer;
    }
    return m_bEndRequested;
}

BuildInProgress* BuildInProgress::Running(const EmbedInstance& record) {
    for (BuildInProgress* build = g_pInnermostBuild; build; build = build->m_outer)
        if (&build->m_record == &record) return build;
    return nullptr;
}

bool IsBuilding(const EmbedInstance& record) { return BuildInProgress::Running(record) != nullptr; }

bool PutOffEndUntilBuilt(EmbedInstance& record) {
    BuildInProgress* build = BuildInProgress::Running(record);
    if (!build) return false;
    build->m_bEndRequested = true;
    return true;
}
