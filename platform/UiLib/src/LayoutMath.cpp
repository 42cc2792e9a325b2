/*
 * Splits a length among slots in two stages. Fixed slots and all margins are taken off first, then
 * the stretching slots share the rest equally, with repeated rounds whenever a minimum or maximum
 * forces a different length.
 */
#include "LayoutMath.h"

#include <algorithm>

namespace UiLib {

std::vector<int> ShareLength(const std::vector<LayoutSlot>& slots, int available, int gaps)
{
    std::vector<int> lengths(slots.size(), 0);
    std::vector<bool> settled(slots.size(), false);
    // This can become negative when fixed slots and margins need more than there is; the shares
    // below then count it as 0.
    int left = available - gaps;
    int open = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        left -= slots[i].margin;
        if (slots[i].fixed > 0) {
            lengths[i] = std::max(slots[i].min, std::min(slots[i].fixed, slots[i].max));
            left -= lengths[i];
            settled[i] = true;
        } else {
            ++open;
        }
    }
    // Stretching slots share the rest; one that hits its min or max keeps that and the others
    // share again.
    while (open > 0) {
        const int share = std::max(0, left) / open;
        bool changed = false;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (settled[i])
                continue;
            // With 300 left for three slots, the share is 100. If one has a minimum of 150 it is
            // settled at 150, and the next round gives the other two 75 each.
            const int clamped = std::max(slots[i].min, std::min(share, slots[i].max));
            if (clamped != share) {
                lengths[i] = clamped;
                left -= clamped;
                settled[i] = true;
                --open;
                changed = true;
            }
        }
        if (changed)
            continue;
        // Integer division leaves pixels over: 100 among three slots gives 34, 33 and 33.
        int remainder = std::max(0, left) - share * open;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (settled[i])
                continue;
            lengths[i] = share + (remainder > 0 ? 1 : 0);  // the leftover pixels go to the first ones
            if (remainder > 0)
                --remainder;
            settled[i] = true;
        }
        open = 0;
    }
    return lengths;
}

}  // namespace UiLib
