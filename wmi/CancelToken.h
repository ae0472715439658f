#pragma once
// A request the user may give up on. The thread working for it holds its
// token in a CancelScope; code that waits on the outside world (the ssh
// channel) waits on Fd() as well and gives up as soon as Cancel is called.
#include <atomic>
#include <memory>

namespace wmi {

class CancelToken {
public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Safe from any thread, any number of times.
    void Cancel();
    bool Cancelled() const { return FCancelled.load(); }
    // Readable once cancelled (poll for POLLIN); -1 if none could be made,
    // and then only Cancelled() tells.
    int Fd() const { return FFd; }

private:
    int FFd = -1;
    std::atomic<bool> FCancelled{false};
};

// The token of the request this thread works for; null outside one.
CancelToken* CurrentCancelToken();

// Makes token this thread's current one until the scope ends.
class CancelScope {
public:
    explicit CancelScope(std::shared_ptr<CancelToken> token);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    std::shared_ptr<CancelToken> FToken;
    CancelToken* FPrevious;
};

}  // namespace wmi
