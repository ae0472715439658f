#include "ui/pages/RowOrigin.h"

#include "cimv2/provenance/SourceTable.h"
#include "cimv2/provider/ClassRegistry.h"

namespace ui {

std::string RowOriginText(const PageRow& row) {
    if (!row.source) return {};
    const std::string source = std::string(cimv2::KindName(row.source->kind)) + ": " + row.source->text;
    if (row.hasValue && !row.value.empty()) return row.value + "\n\nRead from " + source;
    if (row.source->kind == cimv2::SourceKind::None) return "Empty: Linux has no counterpart: " + row.source->text;
    return "Empty: this machine gives no value from " + source;
}

std::string EmptyPageText(const PageInfo& page, size_t rows) {
    if (rows > 0 || !page.wmiClass) return {};
    const cimv2::ClassEntry* entry = cimv2::FindClass(page.wmiClass);
    if (!entry) return {};
    std::string text = entry->schema().Name() + ": none on this machine";
    // The keys that name the computer or a class say nothing of where instances come from.
    auto namesTheMachine = [](const std::string& key) {
        return key.find("CreationClassName") != std::string::npos || key == "SystemName" || key == "CSName" ||
               key == "OSName" || key == "Domain";
    };
    for (const auto& property : entry->schema().Properties()) {
        if (!property.IsKey() || namesTheMachine(property.name)) continue;
        if (const cimv2::PropertySource* source = cimv2::FindSource(entry->schema().Name(), property.name))
            if (source->kind != cimv2::SourceKind::Rule && source->kind != cimv2::SourceKind::None)
                return text + " (they come from " + std::string(cimv2::KindName(source->kind)) + ": " + source->text +
                       ")";
    }
    return text;
}

}  // namespace ui
