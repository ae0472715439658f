#include "wmi/CancelToken.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace wmi {

namespace {
thread_local CancelToken* tCurrent = nullptr;
}

CancelToken::CancelToken() : FFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelToken::~CancelToken() {
    if (FFd >= 0) ::close(FFd);
}

void CancelToken::Cancel() {
    if (FCancelled.exchange(true) || FFd < 0) return;
    const uint64_t one = 1;
    // Non-blocking and never read: the counter stays readable from now on.
    [[maybe_unused]] ssize_t written = ::write(FFd, &one, sizeof one);
}

CancelToken* CurrentCancelToken() { return tCurrent; }

CancelScope::CancelScope(std::shared_ptr<CancelToken> token) : FToken(std::move(token)), FPrevious(tCurrent) {
    tCurrent = FToken.get();
}

CancelScope::~CancelScope() { tCurrent = FPrevious; }

}  // namespace wmi
