#pragma once
// Services that are not game state but must remember something (the rate
// prompt, the progress tracker, the reporting interface) keep it as blocks
// inside the save records: each implements cProfileListener and registers
// under a small id. Writing a record writes one block per registered
// listener (id, block version, size, bytes, in id order); reading hands each
// block to the listener of its id on a stream holding only that block,
// skips unknown ids by their size, and resets the listeners that had no
// block. Records with an empty name (the common record of "profiles.data")
// use the common map, player profiles the profile map.
//
// The registry does not own its listeners: they are singletons living to
// the end of the process. Main thread only.

#include <cstdint>
#include <map>
#include <string>

class cStream;

class cProfileListener {
public:
    virtual ~cProfileListener() = default;
    // The stream holds exactly the block's bytes.
    virtual void Read(const std::u16string& name, cStream& stream, int32_t blockVersion) = 0;
    virtual void Write(const std::u16string& name, cStream& stream) = 0;
    // The record had no block, or a new profile was made.
    virtual void Reset(const std::u16string& name) = 0;
};

class cProfileListeners {
public:
    struct sEntry {
        cProfileListener* listener = nullptr;
        int32_t blockVersion = 0;
    };

    void Register(int32_t id, cProfileListener* listener, bool forCommon, bool forProfiles,
                  int32_t blockVersion);
    // The count, then each block in id order.
    void WriteBlocks(const std::u16string& name, cStream& stream);
    // format is the record's format number: no count below 102, no block
    // versions below 103. Every count and size is checked against the bytes
    // left; false (logged) for a damaged block list, after which the
    // listeners without a block are reset all the same.
    bool ReadBlocks(const std::u16string& name, cStream& stream, int32_t format);
    void Reset(const std::u16string& name);

    bool HasCommonListeners() const { return !m_common.empty(); }
    const std::map<int32_t, sEntry>& GetMap(const std::u16string& name) const;

    void SetDefaultWindowed(bool windowed) { m_defaultWindowed = windowed; }
    void SetDefaultWidescreen(bool widescreen) { m_defaultWidescreen = widescreen; }
    bool GetDefaultWindowed() const { return m_defaultWindowed; }
    bool GetDefaultWidescreen() const { return m_defaultWidescreen; }

private:
    std::map<int32_t, sEntry>& MapFor(const std::u16string& name);

    std::map<int32_t, sEntry> m_profiles;
    std::map<int32_t, sEntry> m_common;
    bool m_defaultWindowed = false;
    bool m_defaultWidescreen = false;
};

// Makes the services that keep blocks (the rate prompt, the reporting
// interface and the progress tracker, in this order) unless they exist;
// they register themselves. The profile manager's Init calls it.
void CreateProfileListeners();
