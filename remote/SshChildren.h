#pragma once
// The ssh processes this program has running, so that an interrupt (Ctrl+C,
// SIGTERM) stops every one of them before the program ends: a terminal's
// Ctrl+C reaches ssh itself, a kill of this program alone does not, and an
// ssh whose far side stalls would linger until its keep-alive gives up.
#include <signal.h>
#include <sys/types.h>

#include <cstddef>

namespace remote {

// Around posix_spawn and the registration of its child: an interrupt that
// arrives meanwhile waits until the child is known, so it is stopped too.
class SpawnWindow {
public:
    SpawnWindow();
    ~SpawnWindow();
    SpawnWindow(const SpawnWindow&) = delete;
    SpawnWindow& operator=(const SpawnWindow&) = delete;

private:
    sigset_t FBefore;
};

// Remembers a running ssh; false when the table is full (it still runs,
// only an interrupt will not stop it).
bool RegisterSshChild(pid_t pid);
// Forgets it once it has been reaped.
void ForgetSshChild(pid_t pid);
// How many are registered now.
size_t RunningSshChildren();

// Sends SIGTERM to every registered ssh, reaps them (SIGKILL for one that
// has not ended after two seconds) and forgets them. Async-signal-safe.
void StopSshChildren();

// Installs SIGINT and SIGTERM handlers that stop every ssh and then end the
// program by the same signal, as it would have ended without them. A signal
// someone already handles or ignores is left alone.
void StopSshOnSignals();

}  // namespace remote
