#include "cimv2/provenance/SourceReference.h"

#include <algorithm>

#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

namespace {

// A table cell: a line break or a bar would end it.
std::string Cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string SourceReferenceMarkdown() {
    std::vector<std::string> names;
    for (const ClassEntry& entry : AllClasses()) names.push_back(entry.schema().Name());
    std::sort(names.begin(), names.end());
    std::string out =
        "# Where each value comes from\n\n"
        "Written by the build from the source tables (cimv2/provenance); do not edit. "
        "`sysquill-query --explain` says the same for each value of a query, and why a null is null.\n\n"
        "Kinds: file (a path and its field; `{Property}` stands for that property's value, `*` for any name), "
        "SMBIOS (the structure type and field), D-Bus, IPP (the print server's attribute), NSS (the account "
        "database), library (a library or system call), rule (how the value follows from others), none (Linux has "
        "no counterpart, and why).\n";
    for (const std::string& name : names) {
        const ClassSchema& schema = FindClass(name)->schema();
        out += "\n## " + name + "\n\n| Property | Kind | Source |\n|---|---|---|\n";
        for (const PropertyDef& property : schema.Properties()) {
            const PropertySource* source = FindSource(name, property.name);
            if (!source) continue;
            out += "| " + property.name + " | " + std::string(KindName(source->kind)) + " | " + Cell(source->text) +
                   " |\n";
        }
    }
    return out;
}

}  // namespace cimv2
