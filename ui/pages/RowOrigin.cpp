#include "ui/pages/RowOrigin.h"

#include "cimv2/provenance/SourceTable.h"

namespace ui {

std::string RowOriginText(const PageRow& row) {
    if (!row.source) return {};
    const std::string source = std::string(cimv2::KindName(row.source->kind)) + ": " + row.source->text;
    if (row.hasValue && !row.value.empty()) return row.value + "\n\nRead from " + source;
    if (row.source->kind == cimv2::SourceKind::None) return "Empty: Linux has no counterpart: " + row.source->text;
    return "Empty: this machine gives no value from " + source;
}

}  // namespace ui
