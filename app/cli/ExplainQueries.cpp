#include "app/cli/ExplainQueries.h"

#include "app/cli/ExplainFormat.h"
#include "wmi/ExplainingBackend.h"
#include "wmi/WbemScripting.h"

namespace cli {

void ExplainQueries(const std::string& host, const std::vector<std::string>& queries, Format format, Output& out,
                    NoteLines& noteLines, const std::string*& running) {
    const bool oneDocument = format == Format::Json && queries.size() > 1;
    std::vector<ExplainedResult> results;
    auto backend = wmi::OpenExplainingBackend(host);
    for (const auto& query : queries) {
        running = &query;
        ExplainedResult explained;
        explained.result =
            wmi::WithAutomationErrors([&] { return wmi::ExecQueryExplained(*backend, query, explained.origins); });
        if (!oneDocument) WriteExplainedResult(out, explained, format);
        noteLines.Print(explained.result.notes);
        if (oneDocument) results.push_back(std::move(explained));
    }
    if (oneDocument) WriteExplainedJsonResults(out, results);
    out.Flush();
}

}  // namespace cli
