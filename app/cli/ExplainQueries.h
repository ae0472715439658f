#pragma once
// sysquill-query --explain: runs the queries and prints each value with its
// source, each null with why it is null.
#include <string>
#include <vector>

#include "app/cli/InstanceFormat.h"
#include "app/cli/NoteLines.h"

namespace cli {

// Throws as the query tool's queries do; running names the query at work.
void ExplainQueries(const std::string& host, const std::vector<std::string>& queries, Format format, Output& out,
                    NoteLines& noteLines, const std::string*& running);

}  // namespace cli
