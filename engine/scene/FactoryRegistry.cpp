/*
 * Keeps creators in a list and finds them by keyword through a map of indexes. Creators are only
 * appended, so an index once returned stays valid.
 */
#include "engine/scene/FactoryRegistry.h"

#include "engine/scene/GameObject.h"

int cFactoryRegistry::AddObjectType(const std::string& keyword, cObjectCreator creator) {
    const int index = static_cast<int>(m_creators.size());
    m_creators.push_back(std::move(creator));
    m_indexes[keyword] = index;
    return index;
}

int cFactoryRegistry::FindIndex(const std::string& keyword) const {
    auto found = m_indexes.find(keyword);
    return found == m_indexes.end() ? -1 : found->second;
}

cGameObject* cFactoryRegistry::Create(int index, const std::string& name, cGameObject* parent) const {
    // The -1 of FindIndex for an unknown keyword ends here, as does an empty creator, whose call
    // would throw.
    if (index < 0 || static_cast<size_t>(index) >= m_creators.size() || !m_creators[index]) {
        if (m_fallback)
            return new cGameObject(name, parent);
        return nullptr;
    }
    return m_creators[index](name, parent);
}
