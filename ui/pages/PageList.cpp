#include "ui/pages/PageList.h"

namespace ui {

void PageList::Clear() {
    FRows.clear();
    ++FGeneration;
    FFitRequested = false;
}

std::vector<PageRow> PageList::TakeRows() {
    std::vector<PageRow> rows;
    rows.swap(FRows);
    Clear();
    return rows;
}

size_t PageList::AddRow(std::string property) {
    Counted();
    FRows.push_back(PageRow{std::move(property), {}, false, nullptr});
    return FRows.size() - 1;
}

void PageList::SetValue(size_t row, std::string value) {
    PageRow& r = FRows.at(row);
    r.value = std::move(value);
    r.hasValue = true;
}

void PageList::AddRow(std::string property, std::string value) {
    Counted();
    FRows.push_back(PageRow{std::move(property), std::move(value), true, nullptr});
}

void PageList::Replace(PageList&& filled) {
    FHeaderLabel = std::move(filled.FHeaderLabel);
    // The former rows go to `filled`, whose owner frees them where it likes:
    // a page of 300,000 rows takes the window's thread too long to free.
    FRows.swap(filled.FRows);
    FFitRequested = filled.FFitRequested;
    ++FGeneration;
}

std::ptrdiff_t RowRef::PositionIn(const PageList& current) const {
    if (list != &current || generation != current.Generation() || index >= current.Count()) return -1;
    return static_cast<std::ptrdiff_t>(index);
}

RowRef MakeRowRef(const PageList& list, size_t index) { return RowRef{&list, list.Generation(), index}; }

}  // namespace ui
