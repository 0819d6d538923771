#pragma once
// The memory of XML nodes: a per-thread cache of free node slots in front of
// a process-wide depot, so that building and freeing a document costs no
// trip through the general heap per node.
//
// A thread takes slots from its own cache and puts freed slots back into it,
// whichever thread allocated them. The cache is a chain being used plus at
// most one full spare batch, so batches move whole, without walking a chain:
// a chain that fills up becomes the spare (the old spare goes to the depot);
// an empty chain takes the spare, else a batch from the depot, else a newly
// carved one. A finishing thread hands back all it holds. The pool thus
// keeps at most what was ever live at once, plus two batches per thread; its
// chunks are never returned to the system.
//
// Under AddressSanitizer the pool steps aside and every slot comes from the
// heap, so use-after-free of a node is still caught.

#include <cstddef>
#include <new>

#include "core/AddressSanitizer.h"

#define XML_NODE_POOL (!GAME_ADDRESS_SANITIZER)

// Slots move between a thread and the depot this many at a time.
constexpr size_t kXmlNodeBatch = 256;

struct sXmlNodeSlot {
    sXmlNodeSlot* next;
};

// Plain data, so reaching it costs no initialisation guard.
struct sXmlNodeCache {
    sXmlNodeSlot* head;
    size_t count;
    sXmlNodeSlot* spare;  // a full chain set aside, or null
    size_t spareCount;
    bool returnerArmed;
    // Set once the thread's end has handed the cache back: from then on
    // every freed slot goes straight to the depot.
    bool finished;
};
extern thread_local sXmlNodeCache t_xmlNodeCache;

// The slow paths: fill an empty chain; set a full chain aside (or, once the
// thread is finished, hand everything back).
void RefillXmlNodeCache(sXmlNodeCache& cache);
void SpillXmlNodeCache(sXmlNodeCache& cache);

// A slot for a cXmlNode (size is sizeof(cXmlNode)), aligned for it.
inline void* AllocateXmlNode(size_t size) {
#if XML_NODE_POOL
    (void)size;
    sXmlNodeCache& cache = t_xmlNodeCache;
    if (!cache.head)
        RefillXmlNodeCache(cache);
    sXmlNodeSlot* slot = cache.head;
    cache.head = slot->next;
    // The next slot's link is read by the next allocation: fetch it now
    // rather than stall on it then.
    __builtin_prefetch(cache.head, 1);
    --cache.count;
    return slot;
#else
    return ::operator new(size);
#endif
}

inline void FreeXmlNode(void* slot) {
#if XML_NODE_POOL
    if (!slot)
        return;
    sXmlNodeCache& cache = t_xmlNodeCache;
    cache.head = new (slot) sXmlNodeSlot{cache.head};
    if (++cache.count >= kXmlNodeBatch || cache.finished)
        SpillXmlNodeCache(cache);
#else
    ::operator delete(slot);
#endif
}
