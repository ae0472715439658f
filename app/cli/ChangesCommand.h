#pragma once
// --changes DB: what changed on each computer of an inventory between each
// of its snapshots and the one before it, oldest first, one row per changed
// property and per added or removed instance, each led by the computer's
// host text and the later snapshot's moment.
#include "app/cli/Output.h"
#include "app/cli/QueryArguments.h"

namespace cli {

// The computers are those --host and --hosts name, or every one the
// inventory holds; --since keeps the changes found at or after its time.
int ChangesCommand(const QueryOptions& options, Output& out, Output& err);

}  // namespace cli
