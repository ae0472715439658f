#pragma once
// What a page row's tooltip says of its value: where it was read, or why it
// is empty.
#include <string>

#include "ui/pages/PageCatalogue.h"
#include "ui/pages/PageList.h"

namespace ui {

// Empty for a row tied to no class property: its tooltip is its value.
std::string RowOriginText(const PageRow& row);

// What the status bar says of a page left without rows: the machine has no
// instance of the class the page lists, and where instances come from (the
// source of the class's key). Empty when the page has rows or lists no class.
std::string EmptyPageText(const PageInfo& page, size_t rows);

}  // namespace ui
