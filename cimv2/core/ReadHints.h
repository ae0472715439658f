#pragma once
// What a query lets its class skip: the properties it needs and, for a
// property its WHERE pins to a few literals (Prop = 5, 5 = Prop, OR of such,
// one AND operand of such), those literals. A class may read only the
// instances and files these name; the query still evaluates its whole WHERE
// on what comes back, so a class that ignores them stays correct, and so
// does one that reads more than they allow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cimv2/core/Schema.h"

namespace cimv2 {

// One literal a property is compared equal with: the text as written, and
// the integer it stands for when it is one (a number, or a string that
// compares with a number as one).
struct HintLiteral {
    std::string text;
    std::optional<int64_t> integer;
};

class ReadHints {
public:
    // No hints: every property of every instance.
    ReadHints() = default;
    explicit ReadHints(const ClassSchema& schema);

    // The class the hints were made for; null for no hints.
    const ClassSchema* Schema() const { return FSchema; }

    bool Needs(std::string_view property) const;
    bool NeedsAny(std::initializer_list<std::string_view> properties) const;
    // The values an instance's property can have and still match: nothing
    // when any value may match. Unsigned: integers that cannot be one drop
    // out (they match no unsigned value); a literal that is no integer at
    // all (1.0) leaves the property unpinned. Texts compare without case.
    std::optional<std::vector<uint64_t>> UnsignedValues(std::string_view property) const;
    std::optional<std::vector<std::string>> TextValues(std::string_view property) const;
    // Whether an instance whose text property has this value may match:
    // the property is not pinned, or pinned to the value in some letter case.
    bool Admits(std::string_view property, std::string_view value) const;

    // Building them (the query binder, a method call's keys).
    void NeedOnly(std::vector<bool> needed) { FNeeded = std::move(needed); }
    void Pin(int index, std::vector<HintLiteral> literals);

private:
    const std::vector<HintLiteral>* PinnedTo(std::string_view property) const;

    const ClassSchema* FSchema = nullptr;
    std::vector<bool> FNeeded;                                   // empty: every property
    std::vector<std::optional<std::vector<HintLiteral>>> FPins;  // per property index
};

// The hints of a method call: the instance whose keys the caller's object
// holds, every property read.
ReadHints KeyHints(const ClassSchema& schema, const Instance& keys);

}  // namespace cimv2
