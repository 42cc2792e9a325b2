// Sharing of a length among the children of a linear layout.
#pragma once

#include <vector>

namespace UiLib {

struct LayoutSlot {
    int fixed = 0;  // > 0: the child's own length
    int min = 0;
    int max = 9999;
    int margin = 0;  // padding before and after the child
};

// Gives each slot its length inside 'available' (child spacing included in 'gaps'):
// fixed slots keep theirs, the others share what is left within their min and max.
std::vector<int> ShareLength(const std::vector<LayoutSlot>& slots, int available, int gaps);

}  // namespace UiLib
