#pragma once
// One hop from a location to the object that owns a thing of the game screen.
//
// A role is a small interface declared here in game/logic (the inventory, the
// cursor, the hidden-object lists, the music, the screen flow, the panel);
// its owner, often in a higher folder, implements it and installs itself
// while it serves. Every method of a role has a body that answers for a game
// screen without that owner (no item selected, no list shown, nothing
// plays), and the slot hands out those built-in answers while nothing is
// installed; so a location runs on its own and a test installs only the
// roles it watches.
//
// Ownership: the slot keeps a pointer; what is installed must outlive its
// installation. An owner uninstalls only itself, so an owner that goes late
// leaves its successor in place. Main thread only.

template <class tRole>
class cRoleSlot {
public:
    void Install(tRole* role) { m_installed = role; }
    void Uninstall(const tRole* role) {
        if (m_installed == role)
            m_installed = nullptr;
    }
    tRole* GetInstalled() const { return m_installed; }
    // The installed owner, or the built-in answers; never null.
    tRole& Get() { return m_installed ? *m_installed : m_builtIn; }

private:
    tRole* m_installed = nullptr;
    tRole m_builtIn;
};

// The one slot of a role for the whole program.
template <class tRole>
cRoleSlot<tRole>& GetRoleSlot() {
    static cRoleSlot<tRole> slot;
    return slot;
}

// The installed owner of the role, or its built-in answers; never null.
template <class tRole>
tRole& GetRole() {
    return GetRoleSlot<tRole>().Get();
}

// True while an owner is installed.
template <class tRole>
bool HasRole() {
    return GetRoleSlot<tRole>().GetInstalled() != nullptr;
}

// Null leaves the slot as it is: nothing to install.
template <class tRole>
void InstallRole(tRole* role) {
    if (role)
        GetRoleSlot<tRole>().Install(role);
}

template <class tRole>
void UninstallRole(const tRole* role) {
    GetRoleSlot<tRole>().Uninstall(role);
}

// Installs an owner of the role while it lives (a test's stand-in, a
// screen's part).
template <class tRole>
class cInstalledRole {
public:
    explicit cInstalledRole(tRole* role) : m_role(role) { InstallRole(role); }
    ~cInstalledRole() { UninstallRole(m_role); }
    cInstalledRole(const cInstalledRole&) = delete;
    cInstalledRole& operator=(const cInstalledRole&) = delete;

private:
    tRole* m_role;
};
