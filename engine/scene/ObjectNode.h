#pragma once
// The tree link of a scene object: its parent and its ordered, owned
// children. Children order is update, input and collection order (first
// child first). Name compares are exact byte compares of the whole name;
// names need not be unique, so every finder documents which match wins.

#include <string>
#include <vector>

class cGameObject;

class cObjectNode {
public:
    explicit cObjectNode(cGameObject* owner) : m_owner(owner) {}
    cObjectNode(const cObjectNode&) = delete;
    cObjectNode& operator=(const cObjectNode&) = delete;

    cGameObject* GetParent() const { return m_parent; }
    cGameObject* GetOwner() const { return m_owner; }
    const std::vector<cGameObject*>& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    cGameObject* GetChild(size_t index) const {
        return index < m_children.size() ? m_children[index] : nullptr;
    }

    // Appended last unless already present; links the child's transform.
    void AddChild(cGameObject* child);
    // Removes when present and unlinks the child's transform.
    void RemoveChild(cGameObject* child);
    // Moves the owner under newParent (null detaches it). keepWorld keeps
    // the object where it is on screen by deriving a new local matrix.
    void SetParent(cGameObject* newParent, bool keepWorld);
    void MoveChild(cGameObject* child, bool toFront);

    // First direct child of that name.
    cGameObject* FindChild(const std::string& name) const;
    // Depth first, pre-order: each child, then its subtree, in order.
    cGameObject* FindDescendant(const std::string& name) const;
    // Names joined by "/", relative to the owner. Only the first child
    // matching each step is followed: a later child of the same name is
    // never tried, even when the first one leads nowhere.
    cGameObject* FindByPath(const std::string& path) const;

    void CollectDescendantsNamed(std::vector<cGameObject*>& out, const std::string& name) const;
    // prefix + first, prefix + (first + 1), ... until the first missing one.
    void CollectNumberedChildren(std::vector<cGameObject*>& out, const std::string& prefix, int first) const;
    void CollectNumberedDescendants(std::vector<cGameObject*>& out, const std::string& prefix,
                                    int first) const;

    cGameObject* FindChildByProperty(const std::string& attribute, const std::string& value) const;
    cGameObject* FindDescendantByProperty(const std::string& attribute, const std::string& value) const;

private:
    friend class cGameObject;  // erases children marked for deletion in its walk

    cGameObject* m_parent = nullptr;
    cGameObject* m_owner;
    std::vector<cGameObject*> m_children;
};
