#include "cimv2/core/ReadHints.h"

#include <algorithm>
#include <limits>

namespace cimv2 {

ReadHints::ReadHints(const ClassSchema& schema) : FSchema(&schema), FPins(schema.Properties().size()) {}

bool ReadHints::Needs(std::string_view property) const {
    if (!FSchema || FNeeded.empty()) return true;
    const int index = FSchema->IndexOf(property);
    return index < 0 || FNeeded[static_cast<size_t>(index)];
}

bool ReadHints::NeedsAny(std::initializer_list<std::string_view> properties) const {
    return std::any_of(properties.begin(), properties.end(), [&](std::string_view p) { return Needs(p); });
}

void ReadHints::Pin(int index, std::vector<HintLiteral> literals) {
    if (index >= 0 && static_cast<size_t>(index) < FPins.size())
        FPins[static_cast<size_t>(index)] = std::move(literals);
}

const std::vector<HintLiteral>* ReadHints::PinnedTo(std::string_view property) const {
    if (!FSchema) return nullptr;
    const int index = FSchema->IndexOf(property);
    if (index < 0) return nullptr;
    const auto& pin = FPins[static_cast<size_t>(index)];
    return pin ? &*pin : nullptr;
}

std::optional<std::vector<uint64_t>> ReadHints::UnsignedValues(std::string_view property) const {
    const auto* pinned = PinnedTo(property);
    if (!pinned) return std::nullopt;
    std::vector<uint64_t> values;
    for (const auto& literal : *pinned) {
        if (!literal.integer) return std::nullopt;
        if (*literal.integer >= 0) values.push_back(static_cast<uint64_t>(*literal.integer));
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::optional<std::vector<std::string>> ReadHints::TextValues(std::string_view property) const {
    const auto* pinned = PinnedTo(property);
    if (!pinned) return std::nullopt;
    std::vector<std::string> values;
    values.reserve(pinned->size());
    for (const auto& literal : *pinned) values.push_back(literal.text);
    return values;
}

bool ReadHints::Admits(std::string_view property, std::string_view value) const {
    const auto* pinned = PinnedTo(property);
    return !pinned || std::any_of(pinned->begin(), pinned->end(),
                                  [&](const HintLiteral& literal) { return EqualsNoCase(literal.text, value); });
}

ReadHints KeyHints(const ClassSchema& schema, const Instance& keys) {
    ReadHints hints(schema);
    const auto& props = schema.Properties();
    for (size_t n = 0; n < props.size() && n < keys.values.size(); ++n) {
        if (!props[n].IsKey()) continue;
        const Value& v = keys.values[n];
        HintLiteral literal;
        if (v.kind == Value::Kind::Text) {
            literal.text = v.text;
        } else if (v.kind == Value::Kind::UInt) {
            literal.text = std::to_string(v.u);
            if (v.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                literal.integer = static_cast<int64_t>(v.u);
        } else if (v.kind == Value::Kind::Int) {
            literal.text = std::to_string(v.i);
            literal.integer = v.i;
        } else {
            continue;
        }
        hints.Pin(static_cast<int>(n), {std::move(literal)});
    }
    return hints;
}

}  // namespace cimv2
