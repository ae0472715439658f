#pragma once
// Two machines' instances of a class side by side: matched by their keys,
// then what was added, removed and changed.
#include <string>
#include <string_view>
#include <vector>

#include "cimv2/core/Schema.h"

namespace snapshot {

struct PropertyChange {
    std::string name;
    cimv2::Value before;
    cimv2::Value after;
};

struct InstanceDifference {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    std::string className;
    // The instance's keys as an object path's: Name="sshd",Other=2.
    std::string keys;
    std::vector<PropertyChange> changes;  // only for Changed
};

const char* KindName(InstanceDifference::Kind kind);

// Whether a property changes by itself while a machine runs (counters,
// free memory, clocks, times since start), left out of a comparison unless
// asked for. The list is data in Compare.cpp and in the manual page.
bool IsVolatileProperty(std::string_view className, std::string_view property);

// before and after are instances of schema. Instances without a key are
// matched by all their values, so they are only added or removed. Several
// instances with the same keys are matched in order.
std::vector<InstanceDifference> CompareInstances(const cimv2::ClassSchema& schema,
                                                 const std::vector<cimv2::Instance>& before,
                                                 const std::vector<cimv2::Instance>& after, bool allProperties);

}  // namespace snapshot
