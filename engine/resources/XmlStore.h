#pragma once
// The memory a reader fills a document from: the copy of its input, which
// the names and values of the document's nodes view, and the nodes
// themselves, taken in sequence from blocks. A document built this way is
// freed by freeing the blocks, without visiting a node, as long as nothing
// has changed it since (see cXmlNode's notes on who owns the texts).
//
// Users: the node holding the store (the document's root) is one; each node
// of the store living outside that node's subtree (taken out by code) is
// another, so the blocks stay until the last of them is gone.
//
// Under AddressSanitizer a node destroyed on its own is poisoned in its
// block, so a use after its end is still caught.

#include <atomic>
#include <cstddef>
#include <cstdint>

class cXmlStore {
public:
    // A store with `size` bytes for the copy and a first block for about
    // `nodes` nodes of `nodeSize` bytes (later blocks grow).
    static cXmlStore* Create(size_t size, size_t nodes, size_t nodeSize);
    cXmlStore(const cXmlStore&) = delete;
    cXmlStore& operator=(const cXmlStore&) = delete;

    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    bool Contains(const char* text) const {
        const char* begin = reinterpret_cast<const char*>(this + 1);
        return text >= begin && text < begin + m_size;
    }

    // Room for one node, uninitialised.
    void* TakeNodeSlot() {
        if (m_free == m_end)
            Grow();
        void* slot = m_free;
        m_free += m_nodeSize;
        return slot;
    }
    // A node of this store destroyed on its own: its slot stays in its
    // block until the store goes.
    void RetireNodeSlot([[maybe_unused]] void* slot);

    // The holder's subtree no longer consists of this store's nodes alone,
    // viewing its bytes: freeing it must visit every node. Nodes taken out
    // of the subtree mark it too and may be changed on other threads than
    // the holder's; what matters to the free is marked on the holder's own.
    void MarkChanged() { m_changed.store(true, std::memory_order_relaxed); }
    bool IsChanged() const { return m_changed.load(std::memory_order_relaxed); }

    void AddUser() { m_users.fetch_add(1, std::memory_order_relaxed); }
    // The last user frees the store.
    static void Release(cXmlStore* store) {
        if (store->m_users.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Free(store);
    }

private:
    struct sBlock {
        sBlock* next;
        size_t slotBytes;
    };
    cXmlStore(size_t size, size_t nodes, size_t nodeSize)
        : m_size(size), m_nodeSize(nodeSize), m_nextBlockNodes(nodes) {}
    ~cXmlStore() = default;
    void Grow();
    static void Free(cXmlStore* store);

    std::atomic<uint32_t> m_users{1};
    std::atomic<bool> m_changed{false};
    size_t m_size;
    size_t m_nodeSize;
    size_t m_nextBlockNodes;
    sBlock* m_blocks = nullptr;
    char* m_free = nullptr;
    char* m_end = nullptr;
};
