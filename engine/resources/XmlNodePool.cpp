#include "engine/resources/XmlNodePool.h"

#include <mutex>
#include <vector>

#include "engine/resources/Xml.h"

thread_local sXmlNodeCache t_xmlNodeCache;

#if XML_NODE_POOL

namespace {

constexpr size_t kSlotSize = sizeof(cXmlNode);

struct sChain {
    sXmlNodeSlot* head;
    size_t count;
};

// The depot lives until the process ends (it is never destroyed), since
// static destructors may still free nodes; its chunk list keeps the memory
// visibly owned.
struct sDepot {
    std::mutex lock;
    std::vector<sChain> chains;
    std::vector<void*> chunks;
};

sDepot& Depot() {
    static sDepot* const depot = new sDepot;
    return *depot;
}

void GiveToDepot(sChain chain) {
    if (chain.count == 0)
        return;
    sDepot& depot = Depot();
    std::lock_guard<std::mutex> hold(depot.lock);
    depot.chains.push_back(chain);
}

void GiveAllBack(sXmlNodeCache& cache) {
    GiveToDepot({cache.head, cache.count});
    GiveToDepot({cache.spare, cache.spareCount});
    cache.head = cache.spare = nullptr;
    cache.count = cache.spareCount = 0;
}

// Hands the cache back to the depot when the thread ends. Reached only when
// the cache first fills, so that its registration stays off the fast path.
class cCacheReturner {
public:
    ~cCacheReturner() {
        GiveAllBack(t_xmlNodeCache);
        t_xmlNodeCache.finished = true;
    }
};
thread_local cCacheReturner t_returner;

}  // namespace

void RefillXmlNodeCache(sXmlNodeCache& cache) {
    if (!cache.returnerArmed && !cache.finished) {
        cache.returnerArmed = true;
        (void)&t_returner;
    }
    if (cache.spare) {
        cache.head = cache.spare;
        cache.count = cache.spareCount;
        cache.spare = nullptr;
        cache.spareCount = 0;
        return;
    }
    sDepot& depot = Depot();
    {
        std::lock_guard<std::mutex> hold(depot.lock);
        if (!depot.chains.empty()) {
            cache.head = depot.chains.back().head;
            cache.count = depot.chains.back().count;
            depot.chains.pop_back();
            return;
        }
    }
    auto* chunk = static_cast<unsigned char*>(::operator new(kSlotSize* kXmlNodeBatch));
    {
        std::lock_guard<std::mutex> hold(depot.lock);
        depot.chunks.push_back(chunk);
    }
    sXmlNodeSlot* head = nullptr;
    for (size_t i = kXmlNodeBatch; i-- > 0;)
        head = new (chunk + i * kSlotSize) sXmlNodeSlot{head};
    cache.head = head;
    cache.count = kXmlNodeBatch;
}

void SpillXmlNodeCache(sXmlNodeCache& cache) {
    if (cache.finished) {
        GiveAllBack(cache);
        return;
    }
    GiveToDepot({cache.spare, cache.spareCount});
    cache.spare = cache.head;
    cache.spareCount = cache.count;
    cache.head = nullptr;
    cache.count = 0;
}

#else

void RefillXmlNodeCache(sXmlNodeCache&) {}
void SpillXmlNodeCache(sXmlNodeCache&) {}

#endif
