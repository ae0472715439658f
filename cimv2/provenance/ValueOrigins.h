#pragma once
// Why each value of a query's answer is what it is: the source it was read
// from, or why it is null. Worked out after the query and only when asked,
// so an ordinary query pays nothing for it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cimv2/provenance/SourceTable.h"
#include "cimv2/provider/Provider.h"
#include "cimv2/sources/SystemRoot.h"

namespace cimv2 {

struct ValueOrigin {
    bool given = false;  // the value is there: text names its source; else text says why it is null
    std::string text;
    bool operator==(const ValueOrigin&) const = default;
};

// Per instance, per selected property.
using ValueOrigins = std::vector<std::vector<ValueOrigin>>;

// The errno of reading a path of the machine (0 when it reads). The
// machine's own files unless a test puts a stand-in here.
using PathProbe = std::function<int(const SystemRoot& root, std::string_view path)>;
int ProbePath(const SystemRoot& root, std::string_view path);

// The origin of each selected value of each instance, in the result's order.
ValueOrigins ExplainResult(const QueryResult& result, const SystemRoot& root, const PathProbe& probe = ProbePath);

// What each value of a result says when the side that read it could not
// tell (an agent older than --explain).
ValueOrigins UnknownOrigins(const QueryResult& result, std::string_view why);

// The file a source names, with {Property} filled from the instance; empty
// when the source is not a file. A name with * in it stands for its folder.
std::string SourcePath(const PropertySource& source, const Instance& instance);

}  // namespace cimv2
