#include "engine/resources/XmlStore.h"

#include <algorithm>
#include <new>

#include "core/AddressSanitizer.h"

#if GAME_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Blocks double from the first one's size up to this many nodes (about
// 1.4 MB of 88-byte nodes), so a document takes few blocks and leaves at
// most one partly used.
constexpr size_t kMaxBlockNodes = 16384;

}  // namespace

cXmlStore* cXmlStore::Create(size_t size, size_t nodes, size_t nodeSize) {
    void* memory = ::operator new(sizeof(cXmlStore) + size);
    return ::new (memory) cXmlStore(size, std::clamp<size_t>(nodes, 8, kMaxBlockNodes), nodeSize);
}

void cXmlStore::Grow() {
    const size_t nodes = m_nextBlockNodes;
    m_nextBlockNodes = std::min(nodes * 2, kMaxBlockNodes);
    void* memory = ::operator new(sizeof(sBlock) + nodes * m_nodeSize);
    m_blocks = ::new (memory) sBlock{m_blocks, nodes * m_nodeSize};
    m_free = reinterpret_cast<char*>(m_blocks + 1);
    m_end = m_free + nodes * m_nodeSize;
}

void cXmlStore::RetireNodeSlot([[maybe_unused]] void* slot) {
#if GAME_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(slot, m_nodeSize);
#endif
}

void cXmlStore::Free(cXmlStore* store) {
    for (sBlock* block = store->m_blocks; block;) {
        sBlock* next = block->next;
#if GAME_ADDRESS_SANITIZER
        ASAN_UNPOISON_MEMORY_REGION(block + 1, block->slotBytes);
#endif
        ::operator delete(block);
        block = next;
    }
    store->~cXmlStore();
    ::operator delete(store);
}
