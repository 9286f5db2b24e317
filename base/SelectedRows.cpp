/*
 * Counts and marks the rows a selection touches from the selection ranges' top and bottom rows
 * alone, so overlapping ranges and one range per column add each row once.
 */
#include "base/SelectedRows.h"

#include <algorithm>
#include <utility>

int SelectedRowCount(const QItemSelection& Selection) {
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : Selection)
        if (range.isValid()) spans.emplace_back(range.top(), range.bottom());
    // Sorting by top lets one sweep merge spans: rows 2–5, 3–4 and 4–8 give 4, skip, then
    // 8−max(4,6)+1 = 3, seven rows in all.
    std::sort(spans.begin(), spans.end());
    int count = 0;
    int covered = -1;
    for (const auto& [top, bottom] : spans) {
        if (bottom <= covered) continue;
        count += bottom - std::max(top, covered + 1) + 1;
        covered = bottom;
    }
    return count;
}

std::vector<bool> SelectedRowFlags(const QItemSelection& Selection, int Count) {
    // A negative Count gives an empty vector; rows of a range below 0 or at Count and beyond are
    // clipped, not stored.
    std::vector<bool> rows(static_cast<std::size_t>(std::max(Count, 0)));
    for (const QItemSelectionRange& range : Selection) {
        if (!range.isValid()) continue;
        const int last = std::min(range.bottom(), Count - 1);
        for (int row = std::max(range.top(), 0); row <= last; ++row)
            rows[static_cast<std::size_t>(row)] = true;
    }
    return rows;
}
