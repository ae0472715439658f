#pragma once
// What differs between two machines as rows, so every output format prints
// it: one row per changed property and one per added or removed instance.
#include <string>
#include <vector>

#include "cimv2/core/Schema.h"
#include "cimv2/provider/Provider.h"
#include "snapshot/Compare.h"

namespace cli {

// A schema named name whose columns are leading, then Class, Change,
// Instance (the keys, as an object path has them), Property, OldValue and
// NewValue.
cimv2::ClassSchema DifferenceSchema(std::string name, std::vector<cimv2::PropertyDef> leading = {});

// Appends the rows of differences, each a copy of lead (an instance of a
// DifferenceSchema with its leading columns set).
void AppendDifferenceRows(const cimv2::Instance& lead, const std::vector<snapshot::InstanceDifference>& differences,
                          std::vector<cimv2::Instance>& rows);

// The rows as a query's result with every column selected.
cimv2::QueryResult RowsResult(const cimv2::ClassSchema& schema, std::vector<cimv2::Instance> rows);

}  // namespace cli
