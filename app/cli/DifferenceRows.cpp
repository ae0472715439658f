#include "app/cli/DifferenceRows.h"

namespace cli {

namespace {

// Text, arrays in braces, null as null.
cimv2::Value ShownValue(const cimv2::Value& value) {
    if (value.IsNull()) return cimv2::Value::Null();
    if (value.kind == cimv2::Value::Kind::Array) return cimv2::Value::Text("{" + value.ToText() + "}");
    return cimv2::Value::Text(value.ToText());
}

}  // namespace

cimv2::ClassSchema DifferenceSchema(std::string name, std::vector<cimv2::PropertyDef> leading) {
    for (const char* column : {"Class", "Change", "Instance", "Property", "OldValue", "NewValue"})
        leading.push_back({column, cimv2::CimType::String});
    return cimv2::ClassSchema(std::move(name), std::move(leading));
}

void AppendDifferenceRows(const cimv2::Instance& lead, const std::vector<snapshot::InstanceDifference>& differences,
                          std::vector<cimv2::Instance>& rows) {
    for (const auto& d : differences) {
        auto row = [&](const snapshot::PropertyChange* change) {
            cimv2::Instance inst = lead;
            inst.SetText("Class", d.className);
            inst.SetText("Change", snapshot::KindName(d.kind));
            inst.SetText("Instance", d.keys);
            if (change) {
                inst.SetText("Property", change->name);
                inst.Set("OldValue", ShownValue(change->before));
                inst.Set("NewValue", ShownValue(change->after));
            }
            rows.push_back(std::move(inst));
        };
        if (d.changes.empty()) row(nullptr);
        for (const auto& change : d.changes) row(&change);
    }
}

cimv2::QueryResult RowsResult(const cimv2::ClassSchema& schema, std::vector<cimv2::Instance> rows) {
    cimv2::QueryResult result;
    result.schema = &schema;
    for (size_t n = 0; n < schema.Properties().size(); ++n) result.selected.push_back(static_cast<int>(n));
    result.instances = std::move(rows);
    return result;
}

}  // namespace cli
