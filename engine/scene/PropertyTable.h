#pragma once
// Named attributes of a scene object. Each attribute id (from the string-id
// registry) may own a slot; a slot holds a text or a binding into the owner.
// Ids without a slot go to the owner's SetAttribute / GetAttribute first, so
// built-in attributes ("sort", "visible", ...) are handled by code and never
// stored. Once an id has a slot the owner is not asked again.
//
// The table also carries the object's state flags and its visible and enabled
// flags, with their in-tree forms that cGameObject::UpdateWorld recomputes.

#include "engine/scene/Delegate.h"
#include "engine/scene/PropertyTableBindings.h"

#include <map>
#include <string>

class cGameObject;

// Bits of the flags word.
enum ePropertyFlag {
    PF_ALWAYS_COLLECT = 0x01,  // enters the render list even without a visual
    PF_LIGHT_REC = 0x04,       // attribute "light_rec"
    PF_DEFAULT = 0x08,         // set at construction; types that must not be merged keep it
    PF_OPAQUE = 0x10,          // attribute "opaque"
};

class cPropertySlot {
public:
    // Carries the value of the binding held so far into the new one (as
    // text), so a value that arrived before the binding is not lost.
    void Bind(cSharedHandle<cPropertyBinding> binding);
    cPropertyBinding* GetBinding() const { return m_binding.Get(); }
    bool IsEmpty() const { return m_binding.IsEmpty(); }

private:
    cSharedHandle<cPropertyBinding> m_binding;
};

using cPropertySlotMap = std::map<int, cPropertySlot>;

class cPropertyTable {
public:
    explicit cPropertyTable(cGameObject* owner);
    cPropertyTable(const cPropertyTable&) = delete;
    cPropertyTable& operator=(const cPropertyTable&) = delete;

    void Set(int id, const std::string& text);
    void Get(int id, std::string& out);
    void SetByName(const std::string& name, const std::string& text);
    void SetWide(const std::string& name, const std::u16string& text);
    // Empty when nobody answers.
    std::string GetByName(const std::string& name);

    // Map-level: stores a text without asking any owner (the settings store).
    static void SetText(cPropertySlotMap& slots, const std::string& name, const std::string& text);
    // Puts a text binding into an empty slot, then hands it the text.
    static void SetSlotText(cPropertySlot& slot, const std::string& text);

    // Binders: the attribute of that name is written into and read from the
    // target from now on; a text stored earlier is carried over.
    void BindBool(const std::string& name, bool* target);
    void BindInt(const std::string& name, int* target);
    void BindFloat(const std::string& name, float* target);
    void BindMatrix(const std::string& name, cMatrix* target);
    void BindHexColour(const std::string& name, uint32_t* target);
    template <class T>
    void BindIntCallbacks(const std::string& name, T* owner, int (T::*getter)() const,
                          void (T::*setter)(int)) {
        BindSlot(m_slots, name, new cIntCallbackBinding<T>(owner, getter, setter));
    }
    template <class T>
    void BindFloatCallbacks(const std::string& name, T* owner, float (T::*getter)() const,
                            void (T::*setter)(float)) {
        BindFloatCallbacks(m_slots, name, owner, getter, setter);
    }
    template <class T>
    void BindBoolCallbacks(const std::string& name, T* owner, bool (T::*getter)() const,
                           void (T::*setter)(bool)) {
        BindBoolCallbacks(m_slots, name, owner, getter, setter);
    }
    template <class T>
    void BindStringCallbacks(const std::string& name, T* owner, void (T::*getter)(std::string&) const,
                             void (T::*setter)(const std::string&)) {
        BindSlot(m_slots, name, new cStringCallbackBinding<T>(owner, getter, setter));
    }
    // Map-level forms for a bare slot map.
    template <class T>
    static void BindFloatCallbacks(cPropertySlotMap& slots, const std::string& name, T* owner,
                                   float (T::*getter)() const, void (T::*setter)(float)) {
        BindSlot(slots, name, new cFloatCallbackBinding<T>(owner, getter, setter));
    }
    template <class T>
    static void BindBoolCallbacks(cPropertySlotMap& slots, const std::string& name, T* owner,
                                  bool (T::*getter)() const, void (T::*setter)(bool)) {
        BindSlot(slots, name, new cBoolCallbackBinding<T>(owner, getter, setter));
    }

    // Sets enabled and tells the owner, on every call.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool IsEnabledInTree() const { return m_enabledInTree; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    bool IsVisibleInTree() const { return m_visibleInTree; }
    // Written by cGameObject::UpdateWorld only.
    void SetInTree(bool visible, bool enabled) {
        m_visibleInTree = visible;
        m_enabledInTree = enabled;
    }

    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    void SetFlag(int flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool HasFlag(int flag) const { return (m_flags & flag) != 0; }

    const cPropertySlotMap& GetSlots() const { return m_slots; }

private:
    // Takes ownership of the binding.
    static void BindSlot(cPropertySlotMap& slots, const std::string& name, cPropertyBinding* binding);

    cGameObject* m_owner;
    cPropertySlotMap m_slots;
    int m_flags = PF_DEFAULT;
    bool m_visible = true;
    bool m_visibleInTree = false;
    bool m_enabled = true;
    bool m_enabledInTree = false;
};
