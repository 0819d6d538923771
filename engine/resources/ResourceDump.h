#pragma once
// The developer's resource dump: what one resource class holds in memory,
// written to the log largest first, so a look at the log shows where the
// memory of a scene went.
//
// Main thread; reads the class's registry under its own lock and takes no
// other lock.

class cResourceRegistry;

// Logs at information level, for every resource of the registry whose
// reference count is above 0: "beginning dumping resource list",
// "resource type: <label>", "total size: <MB>", then per resource, largest
// first, "name: <name>" and "size: <MB>", and the total again. Sizes are
// what each resource reports through GetInfo, in millions of bytes.
void LogResourceDump(const char* label, const cResourceRegistry& registry);
