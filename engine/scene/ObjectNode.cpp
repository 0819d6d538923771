/*
 * Keeps an object's place in the tree: its list of children, its parent pointer and the matching
 * transform links. SetParent drives a move by calling RemoveChild on the old parent's node and
 * AddChild on the new one's. Changes to the list clear the owner's m_childrenUnchanged flag. The
 * searches walk the same list in order, so child order decides which of several matches is
 * returned.
 */
#include "engine/scene/ObjectNode.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cstdio>

// Links the list and the transform but leaves the child's m_parent alone; SetParent writes that,
// so moves go through it to keep both sides in step.
void cObjectNode::AddChild(cGameObject* child) {
    if (!child || std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return;
    m_children.push_back(child);
    m_owner->m_childrenUnchanged = false;
    child->m_transform.SetParent(&m_owner->m_transform);
}

void cObjectNode::RemoveChild(cGameObject* child) {
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    m_owner->m_childrenUnchanged = false;
    child->m_transform.SetParent(nullptr);
}

void cObjectNode::SetParent(cGameObject* newParent, bool keepWorld) {
    if (newParent == m_parent)
        return;
    cObjectTransform& transform = m_owner->m_transform;
    // A copy taken before the links change, because the world matrix depends on the parent.
    cMatrix savedWorld = transform.GetWorldMatrix();
    if (m_parent)
        m_parent->m_node.RemoveChild(m_owner);
    m_parent = newParent;
    if (newParent)
        newParent->m_node.AddChild(m_owner);
    else
        // Also for a node its parent no longer listed (erased by the
        // parent's update walk before the destructor ran).
        transform.SetParent(nullptr);
    // Local x 5 under a parent at 10 is world 15. Under a new parent at 100 it would become 105;
    // writing the saved matrix back keeps 15.
    if (keepWorld)
        transform.SetWorldMatrix(savedWorld);
    transform.MarkLocalMatrixChanged();
    // The world colour is the new parent's times the own: without this an
    // object given back from a fading parent keeps that parent's alpha.
    transform.MarkLocalColourChanged();
    if (!newParent && m_owner->m_deleteLater)
        // Marked while attached, now detached: no parent's update will ever
        // reach it, so the end-of-frame purge takes it.
        m_owner->QueueDetachedDelete();
    // Comes last so that the handler sees the finished links.
    m_owner->OnParentChanged();
}

// Changes only the order, so the transform link stays: moving C to the front of A, B, C gives C,
// A, B.
void cObjectNode::MoveChild(cGameObject* child, bool toFront) {
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    if (toFront)
        m_children.insert(m_children.begin(), child);
    else
        m_children.push_back(child);
    m_owner->m_childrenUnchanged = false;
}

cGameObject* cObjectNode::FindChild(const std::string& name) const {
    for (cGameObject* child : m_children)
        if (child->GetName() == name)
            return child;
    return nullptr;
}

// Depth first: a match deep below the first child wins over a second child that matches directly.
cGameObject* cObjectNode::FindDescendant(const std::string& name) const {
    for (cGameObject* child : m_children) {
        if (child->GetName() == name)
            return child;
        if (cGameObject* found = child->m_node.FindDescendant(name))
            return found;
    }
    return nullptr;
}

// For "a/b/c" the child "a" is found here and its node resolves "b/c". Only the first child named
// "a" is tried.
cGameObject* cObjectNode::FindByPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = slash == std::string::npos ? path : path.substr(0, slash);
    cGameObject* child = FindChild(head);
    if (!child || slash == std::string::npos)
        return child;
    return child->m_node.FindByPath(path.substr(slash + 1));
}

// Appends to the list without clearing it, and also looks below objects that matched.
void cObjectNode::CollectDescendantsNamed(std::vector<cGameObject*>& out, const std::string& name) const {
    for (cGameObject* child : m_children) {
        if (child->GetName() == name)
            out.push_back(child);
        child->m_node.CollectDescendantsNamed(out, name);
    }
}

static std::string NumberedName(const std::string& prefix, int index) {
    char number[16];
    std::snprintf(number, sizeof(number), "%i", index);
    return prefix + number;
}

// Results come in number order and end at the first gap: from 1, with slot1, slot2 and slot4
// present, only two are added.
void cObjectNode::CollectNumberedChildren(std::vector<cGameObject*>& out, const std::string& prefix,
                                          int first) const {
    // Stops at INT_MAX rather than overflowing on an endless numbering.
    for (int i = first; i >= first; ++i) {
        cGameObject* child = FindChild(NumberedName(prefix, i));
        if (!child)
            break;
        out.push_back(child);
    }
}

void cObjectNode::CollectNumberedDescendants(std::vector<cGameObject*>& out, const std::string& prefix,
                                             int first) const {
    for (int i = first; i >= first; ++i) {
        cGameObject* child = FindDescendant(NumberedName(prefix, i));
        if (!child)
            break;
        out.push_back(child);
    }
}

cGameObject* cObjectNode::FindChildByProperty(const std::string& attribute, const std::string& value) const {
    for (cGameObject* child : m_children)
        if (child->GetProperties().GetByName(attribute) == value)
            return child;
    return nullptr;
}

// Direct children are checked before anything deeper, unlike in FindDescendant.
cGameObject* cObjectNode::FindDescendantByProperty(const std::string& attribute,
                                                   const std::string& value) const {
    if (cGameObject* found = FindChildByProperty(attribute, value))
        return found;
    for (cGameObject* child : m_children)
        if (cGameObject* found = child->m_node.FindDescendantByProperty(attribute, value))
            return found;
    return nullptr;
}
