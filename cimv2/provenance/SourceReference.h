#pragma once
// The reference of every class's properties and their Linux sources, as
// Markdown, written from the source tables.
#include <string>

namespace cimv2 {

std::string SourceReferenceMarkdown();

}  // namespace cimv2
