#pragma once
// What a page row's tooltip says of its value: where it was read, or why it
// is empty.
#include <string>

#include "ui/pages/PageList.h"

namespace ui {

// Empty for a row tied to no class property: its tooltip is its value.
std::string RowOriginText(const PageRow& row);

}  // namespace ui
