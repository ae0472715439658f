#include "app/cli/StoreCommand.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/FleetRun.h"
#include "app/cli/HostList.h"
#include "app/cli/LocalComputerLock.h"
#include "cimv2/core/SafeText.h"
#include "cimv2/core/WbemError.h"
#include "cimv2/provider/ProviderContext.h"
#include "remote/Protocol.h"
#include "remote/SshTransport.h"
#include "snapshot/SnapshotFile.h"
#include "wmi/EOleException.h"
#include "wmi/WbemScripting.h"

namespace cli {

namespace {

namespace wbem = cimv2::wbem;

// The computer itself is gone, or its answers can no longer be trusted, not
// one class: the capture ends, and a part of the machine is not stored, as
// it would read as the whole.
bool HostLost(uint32_t code) {
    return code == wbem::RpcServerUnavailable || code == wbem::ConnectAccessDenied || code == remote::kTransportFailure;
}

struct HostCapture {
    size_t host = 0;
    std::vector<snapshot::ClassCapture> classes;
    // The error that ended it; empty when every class was asked.
    std::string failure;
};

HostCapture Capture(const std::string& host) {
    HostCapture capture;
    const bool local = wmi::IsLocalServer(host);
    {
        std::unique_lock<std::mutex> localOnly(LocalComputerLock(), std::defer_lock);
        if (local) localOnly.lock();
        try {
            auto backend = wmi::OpenBackend(host);
            capture.classes = snapshot::CaptureClasses([&](const std::string& wql) {
                try {
                    return backend->ExecQuery(wql);
                } catch (const cimv2::WbemError& e) {
                    if (HostLost(e.Code())) throw wmi::EOleException(e.Message(), e.Code());
                    throw;
                }
            });
        } catch (const wmi::EOleException& e) {
            capture.failure = cimv2::FormatWbemError(e.what(), e.ErrorCode());
        } catch (const std::exception& e) {
            capture.failure = e.what();
        }
    }
    // Its connection is not needed again: no more ssh run than are asked at once.
    if (!local) remote::CloseSshConnection(host);
    return capture;
}

// Captures go from the workers to the writing thread; no more wait to be
// written than are being made, so memory holds a bounded number of machines.
class CaptureQueue {
public:
    explicit CaptureQueue(size_t room) : FRoom(room) {}

    void Put(HostCapture capture) {
        std::unique_lock<std::mutex> guard(FLock);
        FTaken.wait(guard, [&] { return FWaiting.size() < FRoom; });
        FWaiting.push_back(std::move(capture));
        FPut.notify_one();
    }

    HostCapture Take() {
        std::unique_lock<std::mutex> guard(FLock);
        FPut.wait(guard, [&] { return !FWaiting.empty(); });
        HostCapture capture = std::move(FWaiting.front());
        FWaiting.pop_front();
        FTaken.notify_one();
        return capture;
    }

private:
    std::mutex FLock;
    std::condition_variable FPut, FTaken;
    std::deque<HostCapture> FWaiting;
    size_t FRoom;
};

}  // namespace

int StoreCommand(const QueryOptions& options, Output& err) {
    std::vector<std::string> hosts;
    if (std::string problem = RunHosts(options, hosts); !problem.empty()) {
        err << "sysquill-query: " << cimv2::EscapeControls(problem) << '\n';
        return 2;
    }
    // A file that cannot be written, or is another program's, fails before
    // any computer is asked.
    snapshot::SnapshotWriter writer(options.storeFile);
    snapshot::SnapshotHeader header;
    header.moment = snapshot::MomentText(cimv2::SystemClock());
    header.version = SYSQUILL_VERSION;

    const size_t workers = std::min(hosts.size(), static_cast<size_t>(options.parallel));
    CaptureQueue queue(workers);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t n = 0; n < workers; ++n)
        threads.emplace_back([&] {
            for (size_t host = next++; host < hosts.size(); host = next++) {
                HostCapture capture = Capture(hosts[host]);
                capture.host = host;
                queue.Put(std::move(capture));
            }
        });
    size_t failed = 0;
    for (size_t written = 0; written < hosts.size(); ++written) {
        HostCapture capture = queue.Take();
        if (capture.failure.empty()) {
            header.host = hosts[capture.host];
            try {
                writer.Append(header, capture.classes);
            } catch (const cimv2::WbemError& e) {
                capture.failure = cimv2::FormatWbemError(e.Message(), e.Code());
            } catch (const std::exception& e) {
                capture.failure = e.what();
            }
        }
        if (capture.failure.empty()) continue;
        ++failed;
        err << cimv2::EscapeControls(hosts[capture.host]) << ": " << cimv2::EscapeControls(capture.failure) << '\n';
    }
    for (std::thread& thread : threads) thread.join();
    if (failed == 0) return 0;
    return failed == hosts.size() ? kEveryHostFailed : kSomeHostsFailed;
}

}  // namespace cli
