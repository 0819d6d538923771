/*
 * Logs how much memory the held resources of one registry report, by snapshotting the entries,
 * measuring those with references and sorting them by size.
 */
#include "engine/resources/ResourceDump.h"

#include "core/Log.h"
#include "engine/resources/Resource.h"

#include <algorithm>
#include <vector>

void LogResourceDump(const char* label, const cResourceRegistry& registry) {
    std::vector<sResourceInfo> held;
    // A double, so the sum of many 32-bit sizes cannot wrap past 4 GiB.
    double total = 0;
    for (cResource* resource : registry.GetAll()) {
        if (resource->GetRefCount() <= 0)
            continue;
        sResourceInfo info;
        resource->GetInfo(info);
        total += info.size;
        held.push_back(std::move(info));
    }
    // Stable: equal sizes keep the registry's name order, so two dumps of
    // the same scene read alike.
    std::stable_sort(held.begin(), held.end(),
                     [](const sResourceInfo& a, const sResourceInfo& b) { return a.size > b.size; });
    // Decimal millions, not 2^20: 1,500,000 bytes print as 1.50, and 1,000 bytes as 0.00.
    constexpr double kMillion = 0.000001;
    LOG_INFO("beginning dumping resource list");
    LOG_INFO("resource type: %s", label);
    LOG_INFO("total size: %3.2f", total * kMillion);
    for (const sResourceInfo& info : held) {
        LOG_INFO("name: %s", info.name.c_str());
        LOG_INFO("size: %3.2f", info.size * kMillion);
    }
    LOG_INFO("total size: %3.2f", total * kMillion);
}
