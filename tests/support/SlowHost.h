#pragma once
// Remote hosts that answer only when the test lets them: every query waits
// at a gate until the test opens it, or until the request it serves is
// cancelled (as the ssh transport gives up on one). The test learns through
// the gate when a query has reached it, so it never waits for a time.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "tests/support/FakeWbem.h"
#include "wmi/CancelToken.h"

namespace testsupport {

class Gate {
public:
    Gate() : FFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Gate() { ::close(FFd); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // Lets every query through until closed again.
    void Open() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(FFd, &one, sizeof one);
    }
    void Close() {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t got = ::read(FFd, &count, sizeof count);
    }
    // Blocks until this many queries in all have reached the gate / left it.
    void WaitEntered(int count) { WaitFor(FEntered, count); }
    void WaitLeft(int count) { WaitFor(FLeft, count); }
    int Cancelled() {
        std::lock_guard<std::mutex> lock(FLock);
        return FCancelled;
    }

    // As a host whose queries cannot be interrupted: its answer comes late.
    std::atomic<bool> ignoreCancel{false};

    // Called by a query: false when its request was cancelled at the gate.
    bool Pass() {
        Count(FEntered);
        wmi::CancelToken* token = ignoreCancel ? nullptr : wmi::CurrentCancelToken();
        pollfd fds[2] = {{FFd, POLLIN, 0}, {token ? token->Fd() : -1, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0 && errno == EINTR) {
        }
        const bool cancelled = fds[1].revents != 0 && fds[0].revents == 0;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (cancelled) ++FCancelled;
        }
        Count(FLeft);
        return !cancelled;
    }

private:
    void Count(int& counter) {
        std::lock_guard<std::mutex> lock(FLock);
        ++counter;
        FChanged.notify_all();
    }
    void WaitFor(int& counter, int count) {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [&] { return counter >= count; });
    }

    int FFd;
    std::mutex FLock;
    std::condition_variable FChanged;
    int FEntered = 0, FLeft = 0, FCancelled = 0;
};

// While alive, kHost and kOtherHost answer from answers behind the gate;
// every other remote host is unreachable.
class SlowHosts {
public:
    static constexpr const char* kHost = "slowhost";
    static constexpr const char* kOtherHost = "otherhost";

    SlowHosts() : answers(std::make_shared<fakewbem::FakeBackend>()), gate(std::make_shared<Gate>()) {
        auto backend = std::make_shared<Gated>(answers, gate);
        wmi::SetRemoteConnector([backend](const std::string& server) -> std::shared_ptr<wmi::WbemBackend> {
            if (server == kHost || server == kOtherHost) return backend;
            throw cimv2::WbemError(cimv2::wbem::RpcServerUnavailable, fakewbem::FakeHosts::kUnreachableText);
        });
    }
    ~SlowHosts() { wmi::SetRemoteConnector(nullptr); }
    SlowHosts(const SlowHosts&) = delete;
    SlowHosts& operator=(const SlowHosts&) = delete;

    std::shared_ptr<fakewbem::FakeBackend> answers;
    std::shared_ptr<Gate> gate;

private:
    class Gated : public wmi::WbemBackend {
    public:
        Gated(std::shared_ptr<fakewbem::FakeBackend> answers, std::shared_ptr<Gate> gate)
            : FAnswers(std::move(answers)), FGate(std::move(gate)) {}
        cimv2::QueryResult ExecQuery(const std::string& wql) override {
            if (!FGate->Pass()) throw cimv2::WbemError(cimv2::wbem::RpcServerUnavailable, "The request was cancelled");
            std::lock_guard<std::mutex> lock(FUse);
            return FAnswers->ExecQuery(wql);
        }
        cimv2::ParamList ExecMethod(const std::string& className, const cimv2::Instance& keys,
                                    const std::string& method, const cimv2::ParamList& in) override {
            return FAnswers->ExecMethod(className, keys, method, in);
        }

    private:
        std::shared_ptr<fakewbem::FakeBackend> FAnswers;
        std::shared_ptr<Gate> FGate;
        std::mutex FUse;
    };
};

}  // namespace testsupport
