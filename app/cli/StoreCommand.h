#pragma once
// --store DB: every class of each computer named (this one, or the tree of
// --root, when none is) as one snapshot per computer added to the inventory
// DB. At most --parallel computers are asked at once; their snapshots are
// written from the calling thread, each in its own transaction. A computer
// that fails is named on standard error with its error and nothing of it is
// stored.
#include "app/cli/Output.h"
#include "app/cli/QueryArguments.h"

namespace cli {

// Returns 0 when every computer was stored, else the status of a run over
// many computers (FleetRun.h); 2 when the hosts file cannot be read or
// names no host.
int StoreCommand(const QueryOptions& options, Output& err);

}  // namespace cli
