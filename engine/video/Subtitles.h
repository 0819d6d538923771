#pragma once
// The subtitles of a movie player: finding its items by name and choosing
// the item shown at a clock time, with its fade. The movie state keeps a
// copy of the items and calls these on the main thread.

#include "engine/video/SubtitleResource.h"

#include <string>
#include <vector>

// Replaces items by the subtitles called name, looked up in this order:
//   1. the "subtilte" resource name;
//   2. when name contains "_subtitles", the "subtilte" resource named name
//      without its last ten characters (the cut-scene form asks for the
//      movie name followed by "_subtitles");
//   3. the XML resource name, else the XML resource name + "_subtitles":
//      every child element of its root gives one item from its attributes
//      "start" and "end" (seconds, 0 when absent) and "title" (a text key).
// Nothing found leaves items empty.
void LoadSubtitleItems(const std::string& name, std::vector<cSubtitleItem>& items);

// The first item with start <= t <= end, or null; fade is its opacity: it
// rises over the first half second and falls over the last (1 otherwise, and
// 1 when nothing is shown). An item that ends before it starts never shows.
const cSubtitleItem* SelectSubtitle(const std::vector<cSubtitleItem>& items, float t, float& fade);
