#pragma once
// The scenario manager's side of saving script threads: it writes its
// threads into a location record's stream and reads them back from it. The
// game profile calls it (SaveScriptThreads, LoadScriptThreads); apart from
// GameProfile.h so that the scenario manager's header need not include the
// whole profile.

class cStream;

class cScriptThreadStore {
public:
    virtual ~cScriptThreadStore() = default;
    virtual bool WriteThreads(cStream& stream) = 0;
    virtual bool ReadThreads(cStream& stream) = 0;
};
