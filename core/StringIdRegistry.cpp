/*
 * Maps names to integer ids through one map guarded by one mutex: the constructor seeds the
 * built-in names, and the methods then find, add or overwrite entries under the lock.
 */
#include "core/StringIdRegistry.h"

const char* const kFixedIdNames[FIXED_ID_COUNT] = {
    "sort",   "visible", "opaque",    "light_rec",   "collision", "3d",       "shader",
    "filter", "model",   "intensive", "alpha_blend", "on_delete", "on_input",
};

cStringIdRegistry* GetStringIdRegistry() {
    return cStringIdRegistry::Get();
}

cStringIdRegistry::cStringIdRegistry() {
    for (int id = 0; id < FIXED_ID_COUNT; ++id)
        m_ids.emplace(kFixedIdNames[id], id);
}

int cStringIdRegistry::GetId(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto [entry, added] = m_ids.try_emplace(name, 0);
    // The size already counts the new entry: with just the thirteen built-in names present, the
    // next new name gets 14, not 13.
    if (added)
        entry->second = static_cast<int>(m_ids.size());
    return entry->second;
}

void cStringIdRegistry::SetId(const std::string& name, int id) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_ids[name] = id;
}

int cStringIdRegistry::FindId(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto entry = m_ids.find(name);
    return entry == m_ids.end() ? -1 : entry->second;
}

size_t cStringIdRegistry::GetCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ids.size();
}
