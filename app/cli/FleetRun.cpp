#include "app/cli/FleetRun.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/cli/HostList.h"
#include "app/cli/InstanceFormat.h"
#include "app/cli/LocalComputerLock.h"
#include "app/cli/PageCommands.h"
#include "app/cli/PageFormat.h"
#include "cimv2/core/SafeText.h"
#include "cimv2/core/Schema.h"
#include "cimv2/core/WbemError.h"
#include "remote/SshTransport.h"
#include "ui/pages/DirectQuery.h"
#include "wmi/Notice.h"
#include "wmi/SourceNoteChannel.h"
#include "wmi/WbemScripting.h"

namespace cli {

namespace {

// Collects a host's output before it is written in one piece.
class TextOutput final : public Output {
public:
    TextOutput(std::string& text, bool terminal) : FText(text), FTerminal(terminal) {}
    bool Terminal() const override { return FTerminal; }

private:
    void Write(std::string_view text) override { FText.append(text); }
    std::string& FText;
    bool FTerminal;
};

// One query's (or the page's) part of a host's answer as printed.
struct Piece {
    std::string csvHeader;
    std::string body;
};

// What standard error says of one host: its source notes, each class and
// cause once, and its notices.
class HostRemarks {
public:
    explicit HostRemarks(std::string host) : FPrefix("sysquill-query: " + cimv2::EscapeControls(host) + ": ") {}

    void Notes(const std::vector<cimv2::SourceNote>& notes) {
        for (const cimv2::SourceNote& note : notes)
            if (FSaid.emplace(cimv2::Lower(note.className), note.cause).second)
                FLines += FPrefix + cimv2::EscapeControls(cimv2::NoteText(note)) + '\n';
    }
    void Notice(wmi::NoticeKind kind, const std::string& text) {
        static const char* const kKind[] = {"", "Warning: ", "Error: "};
        FLines += FPrefix + kKind[static_cast<int>(kind)] + cimv2::EscapeControls(text) + '\n';
    }
    const std::string& Lines() const { return FLines; }

private:
    std::string FPrefix;
    std::set<std::pair<std::string, cimv2::NoteCause>> FSaid;
    std::string FLines;
};

// The host a worker thread is asking: notes and notices raised below the
// tool (by a page's fill) are said of it.
thread_local HostRemarks* tRemarks = nullptr;

struct HostAnswer {
    std::vector<Piece> pieces;
    std::string remarks;
    // The line that names the host and its error; empty when it answered.
    std::string failure;
};

class FleetAsker {
public:
    FleetAsker(const QueryOptions& options, const ui::PageInfo* page, bool terminal)
        : FOptions(options), FPage(page), FTerminal(terminal) {}

    HostAnswer Ask(const std::string& host) const {
        HostAnswer answer;
        HostRemarks remarks(host);
        tRemarks = &remarks;
        const bool local = wmi::IsLocalServer(host);
        {
            std::unique_lock<std::mutex> localOnly(LocalComputerLock(), std::defer_lock);
            if (local) localOnly.lock();
            try {
                if (FPage)
                    AskPage(host, answer);
                else
                    AskQueries(host, remarks, answer);
            } catch (const wmi::EOleException& e) {
                Fail(host, cimv2::FormatWbemError(e.what(), e.ErrorCode()), answer);
            } catch (const std::exception& e) {
                Fail(host, e.what(), answer);
            }
        }
        // Its connection is not needed again: the host's ssh ends now, not
        // when the program does, so no more run than are asked at once.
        if (!local) remote::CloseSshConnection(host);
        tRemarks = nullptr;
        answer.remarks = remarks.Lines();
        return answer;
    }

private:
    void AskQueries(const std::string& host, HostRemarks& remarks, HostAnswer& answer) const {
        const bool jsonArrays = FOptions.format == Format::Json && FOptions.queries.size() > 1;
        auto backend = wmi::OpenBackend(host);
        for (const std::string& query : FOptions.queries) {
            cimv2::QueryResult result = wmi::WithAutomationErrors([&] { return backend->ExecQuery(query); });
            remarks.Notes(result.notes);
            Piece piece;
            TextOutput text(piece.body, FTerminal);
            if (FOptions.format == Format::Csv) piece.csvHeader = CsvHeader(result, true);
            if (jsonArrays)
                WriteHostJsonArray(text, result, host);
            else
                WriteHostRows(text, result, FOptions.format, host);
            answer.pieces.push_back(std::move(piece));
        }
    }

    void AskPage(const std::string& host, HostAnswer& answer) const {
        ui::PageList list(FPage->headerLabel);
        if (std::optional<std::string> message = ui::RunPageFill(*FPage, list, host)) {
            Fail(host, *message, answer);
            return;
        }
        Piece piece;
        TextOutput text(piece.body, FTerminal);
        WriteHostPage(text, list, FOptions.format, host);
        answer.pieces.push_back(std::move(piece));
    }

    // A host that fails prints nothing but its error: a part of its answer
    // would read as the whole.
    static void Fail(const std::string& host, const std::string& message, HostAnswer& answer) {
        answer.pieces.clear();
        answer.failure = cimv2::EscapeControls(host) + ": " + cimv2::EscapeControls(message) + '\n';
    }

    const QueryOptions& FOptions;
    const ui::PageInfo* FPage;
    bool FTerminal;
};

// Writes each host's answer whole, one host at a time, in the order they
// come in, as one document of the format.
class FleetWriter {
public:
    FleetWriter(Output& out, Output& err, Format format, bool jsonArrays)
        : FOut(out), FErr(err), FFormat(format), FJsonArrays(jsonArrays) {}

    void Write(const HostAnswer& answer) {
        std::lock_guard<std::mutex> guard(FLock);
        for (const Piece& piece : answer.pieces) WritePiece(piece);
        FOut.Flush();
        if (!answer.remarks.empty() || !answer.failure.empty()) FErr << answer.remarks + answer.failure;
    }

    void Finish() {
        std::lock_guard<std::mutex> guard(FLock);
        if (FFormat == Format::Json) FOut << (FAny ? "\n]\n" : "[]\n");
        FOut.Flush();
    }

private:
    void WritePiece(const Piece& piece) {
        switch (FFormat) {
            case Format::Table:
                if (piece.body.empty()) return;
                if (FAny) FOut << '\n';
                break;
            case Format::Csv:
                // A header starts each run of lines with the same columns.
                if (piece.csvHeader != FLastHeader) FOut << piece.csvHeader;
                FLastHeader = piece.csvHeader;
                break;
            case Format::Json:
                if (piece.body.empty()) return;
                FOut << (FJsonArrays ? (FAny ? ",\n" : "[\n") : (FAny ? ",\n " : "[\n "));
                break;
            case Format::Mof:
                break;
        }
        FOut << piece.body;
        FAny = FAny || !piece.body.empty();
    }

    std::mutex FLock;
    Output& FOut;
    Output& FErr;
    Format FFormat;
    bool FJsonArrays;
    bool FAny = false;
    std::string FLastHeader;
};

// While it lives, notes and notices raised on a worker thread are said of
// the host that thread asks.
class RemarksRouting {
public:
    RemarksRouting()
        : FNotes(wmi::SetSourceNoteHandler([](const std::vector<cimv2::SourceNote>& notes) {
              if (tRemarks) tRemarks->Notes(notes);
          })),
          FNotices(wmi::SetNoticeHandler([](wmi::NoticeKind kind, const std::string& text) {
              if (tRemarks) tRemarks->Notice(kind, text);
          })) {}
    ~RemarksRouting() {
        wmi::SetSourceNoteHandler(std::move(FNotes));
        wmi::SetNoticeHandler(std::move(FNotices));
    }
    RemarksRouting(const RemarksRouting&) = delete;
    RemarksRouting& operator=(const RemarksRouting&) = delete;

private:
    wmi::SourceNoteHandler FNotes;
    wmi::NoticeHandler FNotices;
};

}  // namespace

int RunFleet(const QueryOptions& options, Output& out, Output& err) {
    std::vector<std::string> hosts;
    if (std::string problem = RunHosts(options, hosts); !problem.empty()) {
        err << "sysquill-query: " << cimv2::EscapeControls(problem) << '\n';
        return 2;
    }
    const ui::PageInfo* page = nullptr;
    if (!options.page.empty()) {
        int status = 0;
        page = FindPageWithRows(options.page, err, status);
        if (!page) return status;
    }
    const RemarksRouting routing;
    const FleetAsker asker(options, page, out.Terminal());
    FleetWriter writer(out, err, options.format, options.format == Format::Json && options.queries.size() > 1);
    std::atomic<size_t> next{0};
    std::atomic<size_t> failed{0};
    auto work = [&] {
        for (size_t n = next++; n < hosts.size(); n = next++) {
            HostAnswer answer = asker.Ask(hosts[n]);
            if (!answer.failure.empty()) ++failed;
            writer.Write(answer);
        }
    };
    std::vector<std::thread> workers;
    const size_t count = std::min(hosts.size(), static_cast<size_t>(options.parallel));
    for (size_t n = 1; n < count; ++n) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    writer.Finish();
    if (failed == 0) return 0;
    return failed == hosts.size() ? kEveryHostFailed : kSomeHostsFailed;
}

}  // namespace cli
