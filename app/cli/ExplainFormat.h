#pragma once
// The query tool's --explain output: each value with where it was read, each
// null with why it is null.
#include <vector>

#include "app/cli/InstanceFormat.h"
#include "cimv2/provenance/ValueOrigins.h"

namespace cli {

struct ExplainedResult {
    cimv2::QueryResult result;
    cimv2::ValueOrigins origins;
};

// JSON: each property an object, {"value": V, "source": "..."} or
// {"value": null, "why": "..."}. Table: the source in brackets after the
// value, or "null:" and the reason.
void WriteExplainedResult(Output& out, const ExplainedResult& explained, Format format);
// Several queries' results as one JSON document, in the order given.
void WriteExplainedJsonResults(Output& out, const std::vector<ExplainedResult>& results);

}  // namespace cli
