#pragma once
// The query tool's snapshot commands: --capture FILE writes a machine into
// a snapshot database, --compare A B [CLASS...] prints what differs between
// two snapshots or hosts, and --snapshot FILE makes the local computer the
// snapshot's machine.
#include <memory>
#include <string>
#include <vector>

#include "app/cli/InstanceFormat.h"
#include "app/cli/Output.h"
#include "wmi/WbemBackend.h"

namespace cli {

// Reads the latest snapshot of file; ExecMethod is refused.
std::shared_ptr<wmi::WbemBackend> OpenSnapshotBackend(const std::string& file);

// The latest snapshot of a file as a machine: what answers for it, and
// which computer it was taken of and when (as the file says).
struct SnapshotMachine {
    std::shared_ptr<wmi::WbemBackend> backend;
    std::string host;
    std::string moment;
};
// Throws WbemError when the file is not there, is no snapshot, is damaged
// or holds none.
SnapshotMachine OpenSnapshotMachine(const std::string& file);

// What differs between the latest snapshot of file (the old side) and host
// now (the new side), over every class: the rows --compare prints. A class
// either side cannot read is left out and named in unread with its error.
// Stops between classes once the request it reads for is cancelled.
struct Comparison {
    cimv2::QueryResult rows;
    std::vector<std::string> unread;
};
Comparison CompareWithSnapshot(const std::string& file, const std::string& host);

// Captures the computer host names ("." the local one, whatever it is now).
int CaptureCommand(const std::string& file, const std::string& host, bool anonymize, Output& out, Output& err);

// sides: A, B and then the classes (none: all). A side is a snapshot file
// when a file of that name exists, else a host.
int CompareCommand(const std::vector<std::string>& sides, bool allProperties, Format format, Output& out, Output& err);

}  // namespace cli
