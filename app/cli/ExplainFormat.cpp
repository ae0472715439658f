#include "app/cli/ExplainFormat.h"

#include <algorithm>

#include "app/cli/JsonText.h"
#include "cimv2/core/SafeText.h"

namespace cli {

namespace {

const cimv2::ValueOrigin& OriginAt(const ExplainedResult& explained, size_t instance, size_t column) {
    static const cimv2::ValueOrigin unknown{false, "source unknown"};
    if (instance >= explained.origins.size() || column >= explained.origins[instance].size()) return unknown;
    return explained.origins[instance][column];
}

void JsonArray(Output& out, const ExplainedResult& explained) {
    const cimv2::QueryResult& result = explained.result;
    const auto& props = result.schema->Properties();
    out << '[';
    for (size_t i = 0; i < result.instances.size(); ++i) {
        out << (i ? ",\n " : "\n ") << '{';
        for (size_t n = 0; n < result.selected.size(); ++n) {
            const auto index = static_cast<size_t>(result.selected[n]);
            const cimv2::ValueOrigin& origin = OriginAt(explained, i, n);
            if (n) out << ", ";
            JsonString(out, props[index].name);
            out << ": {\"value\": ";
            WriteJsonValue(out, result.instances[i].values[index]);
            out << (origin.given ? ", \"source\": " : ", \"why\": ");
            JsonString(out, origin.text);
            out << '}';
        }
        out << '}';
    }
    out << (result.instances.empty() ? "]" : "\n]");
}

void Table(Output& out, const ExplainedResult& explained) {
    const cimv2::QueryResult& result = explained.result;
    const auto& props = result.schema->Properties();
    size_t width = 0;
    for (int index : result.selected) width = std::max(width, props[static_cast<size_t>(index)].name.size());
    std::string block;
    for (size_t i = 0; i < result.instances.size(); ++i) {
        block.clear();
        if (i) block += '\n';
        for (size_t n = 0; n < result.selected.size(); ++n) {
            const auto index = static_cast<size_t>(result.selected[n]);
            const cimv2::ValueOrigin& origin = OriginAt(explained, i, n);
            const std::string& name = props[index].name;
            block += name;
            block.append(width - name.size() + 2, ' ');
            if (origin.given) {
                AppendTableValue(block, result.instances[i].values[index]);
                block += "  [" + cimv2::EscapeForTerminal(origin.text) + "]";
            } else {
                block += "(null: " + cimv2::EscapeForTerminal(origin.text) + ")";
            }
            block += '\n';
        }
        out << block;
    }
}

}  // namespace

void WriteExplainedResult(Output& out, const ExplainedResult& explained, Format format) {
    if (format == Format::Json) {
        JsonArray(out, explained);
        out << '\n';
        return;
    }
    Table(out, explained);
}

void WriteExplainedJsonResults(Output& out, const std::vector<ExplainedResult>& results) {
    out << '[';
    for (size_t n = 0; n < results.size(); ++n) {
        out << (n ? ",\n" : "\n");
        JsonArray(out, results[n]);
    }
    out << (results.empty() ? "]\n" : "\n]\n");
}

}  // namespace cli
