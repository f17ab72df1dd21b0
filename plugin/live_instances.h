// The instances the plug-in has made and not yet ended, and the builds running in them.  A
// browser may call back into the plug-in while a build runs (from the messages that building
// sends to its window) and may shut the module down with instances still live: the list tells
// a live record from one the plug-in ended, and a build puts off the end of its record until
// it unwinds, so that nothing it uses is freed under it.
#pragma once

#include "npapi/npapi.h"
#include "plugin/embed_instance.h"

// Lists the record that NPP_New made for the instance; false when there is no memory for it.
bool EnlistInstance(NPP instance, EmbedInstance* record);
// The instance's record while it is listed: null for an instance without a record, and for
// one whose record the plug-in ended already.
EmbedInstance* LiveRecord(NPP instance);
// Takes the instance off the list; its record is the caller's to end.
void DelistInstance(NPP instance);
// Takes one instance off the list and answers its record; null when none is left.
EmbedInstance* DelistAnyInstance();

// Marks the record as building while it lives.
class BuildInProgress {
public:
    explicit BuildInProgress(EmbedInstance& record);
    ~BuildInProgress();
    BuildInProgress(const BuildInProgress&) = delete;
    BuildInProgress& operator=(const BuildInProgress&) = delete;

    // Ends the mark; true when the record's end was put off until now.
    bool Finish();

private:
    friend bool IsBuilding(const EmbedInstance& record);
    friend bool PutOffEndUntilBuilt(EmbedInstance& record);
    // The innermost build running in the record, or null.
    static BuildInProgress* Running(const EmbedInstance& record);

    EmbedInstance& m_record;
    BuildInProgress* m_outer;  // the build this one runs inside
    bool m_bFinished = false;
    bool m_bEndRequested = false;
};

// Whether a build runs in the record.
bool IsBuilding(const EmbedInstance& record);
// When a build runs in the record, has it end the record as it unwinds and answers true.
bool PutOffEndUntilBuilt(EmbedInstance& record);
