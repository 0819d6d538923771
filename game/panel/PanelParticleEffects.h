#pragma once
// The panel's effects run on the engine's "particle" (psys) systems: the
// factory installed here makes, for each effect the panel starts, a system
// of the named particle resource at the effect's place, plays its sequence,
// lets it emit for the effect's time and reports it done once its last
// particle is gone. A particle resource that does not exist is logged once
// per name and starts nothing.
//
// Main thread only.

// Installs the factory (at start-up, with the panel).
void InstallPanelParticleEffects();
