#pragma once
// The same queries or page on many computers at once (--hosts FILE, or
// --host more than once): a bounded number asked at a time, each host's
// answer printed whole as soon as it is in, each instance led by a Host
// property; a host that fails is named on standard error with its error.
#include "app/cli/Output.h"
#include "app/cli/QueryArguments.h"

namespace cli {

// Exit statuses of a run over many computers besides 0 (all answered) and
// 2 (arguments or the hosts file wrong).
constexpr int kEveryHostFailed = 1;
constexpr int kSomeHostsFailed = 3;

int RunFleet(const QueryOptions& options, Output& out, Output& err);

}  // namespace cli
