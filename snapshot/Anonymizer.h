#pragma once
// Replaces what names a machine or a person with stable placeholders (the
// same value, the same placeholder within one snapshot), as lshw -sanitize
// and inxi -z do: host and domain names, the names of people's accounts,
// serial numbers, UUIDs, MAC and IP addresses.
//   1. The properties of the table in Anonymizer.cpp are replaced whole
//      (array items one by one).
//   2. Every value learned in 1 (at least three characters long) is then
//      replaced wherever it appears inside any text property (command lines,
//      paths, captions), and so is any text shaped like a UUID.
// Accounts of the system (user id below 1000, and nobody) keep their names:
// they are the same on every Debian computer. Placeholder firmware strings
// ("To Be Filled By O.E.M.", "Default string") are kept.
#include <vector>

#include "snapshot/SnapshotFile.h"

namespace snapshot {

void Anonymize(std::vector<ClassCapture>& classes);

}  // namespace snapshot
