// Many rows put into the shred list at once, as adding a large folder does: one merge of the sorted newcomers into
// the list, where putting them in one by one would move every row below each of them.
#include "ShredList.h"

#include <algorithm>

namespace mainwindow {

std::vector<PackedRow> PackRows(std::vector<ShredRow> rows)
{
    std::vector<PackedRow> packed;
    packed.reserve(rows.size());
    for (const ShredRow& row : rows)
        packed.emplace_back(row);
    return packed; // the rows' own texts go here
}

void ShredListModel::AddRows(std::vector<ShredRow> rows)
{
    AddRows(PackRows(std::move(rows)));
}

void ShredListModel::AddRows(std::vector<PackedRow> incoming)
{
    if (incoming.empty())
        return;
    if (incoming.size() == 1) {
        Insert(std::move(incoming.front()));
        return;
    }
    Compact();
    // Stable, so that rows with the same text keep the order they came in, as AddRow would place them.
    std::stable_sort(incoming.begin(), incoming.end(),
                     [](const PackedRow& a, const PackedRow& b) { return StandsBelow(b, a); });

    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> moved(mRows.size());
    std::vector<PackedRow> merged;
    merged.reserve(mRows.size() + incoming.size());
    // Each newcomer goes after the rows that are not smaller than it (a row already in the list stays above a
    // newcomer with the same text). Those are found by galloping from where the last newcomer went: the newcomers
    // are usually far fewer than the rows, and their texts long, so comparing every row would cost the most.
    const auto smaller = [](const PackedRow& row, const PackedRow& added) { return StandsBelow(row, added); };
    size_t old = 0;
    for (PackedRow& row : incoming) {
        size_t step = 1;
        while (old + step <= mRows.size() && !smaller(mRows[old + step - 1], row))
            step *= 2;
        const auto first = mRows.begin() + static_cast<std::ptrdiff_t>(old + step / 2);
        const auto last = mRows.begin() + static_cast<std::ptrdiff_t>(std::min(old + step, mRows.size()));
        const size_t end = static_cast<size_t>(
            std::partition_point(first, last, [&](const PackedRow& r) { return !smaller(r, row); }) - mRows.begin());
        for (; old < end; ++old) {
            moved[old] = static_cast<int>(merged.size());
            merged.push_back(std::move(mRows[old]));
        }
        merged.push_back(std::move(row));
    }
    for (; old < mRows.size(); ++old) {
        moved[old] = static_cast<int>(merged.size());
        merged.push_back(std::move(mRows[old]));
    }
    mRows = std::move(merged);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(index.isValid() && !index.parent().isValid()
                            ? this->index(moved[static_cast<size_t>(index.row())], index.column())
                            : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

} // namespace mainwindow
