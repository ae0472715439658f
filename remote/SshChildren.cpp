#include "remote/SshChildren.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace remote {

namespace {

// A fixed table, as a signal handler may neither lock nor allocate. Far
// more than the connections a program keeps at once.
constexpr size_t kSlots = 4096;
std::atomic<pid_t> gChildren[kSlots];
// Threads between posix_spawn and registering its child.
std::atomic<int> gSpawning{0};

void Pause(long nanoseconds) {
    timespec pause{0, nanoseconds};
    nanosleep(&pause, nullptr);
}

// Whether pid has ended and been reaped (by this call or by its owner).
bool Reaped(pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

void OnSignal(int sig) {
    const int savedErrno = errno;
    StopSshChildren();
    errno = savedErrno;
    // Ends the program as the signal would have: the shell sees 128 + signal.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(sig, &defaults, nullptr);
    raise(sig);
}

}  // namespace

SpawnWindow::SpawnWindow() {
    // This thread holds the signals until the child is registered; another
    // thread that takes one meanwhile waits for the count to fall.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &interrupts, &FBefore);
    ++gSpawning;
}

SpawnWindow::~SpawnWindow() {
    --gSpawning;
    pthread_sigmask(SIG_SETMASK, &FBefore, nullptr);
}

bool RegisterSshChild(pid_t pid) {
    for (auto& slot : gChildren) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return true;
    }
    return false;
}

void ForgetSshChild(pid_t pid) {
    for (auto& slot : gChildren) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

size_t RunningSshChildren() {
    size_t count = 0;
    for (const auto& slot : gChildren)
        if (slot.load() > 0) ++count;
    return count;
}

void StopSshChildren() {
    // A thread that is starting an ssh finishes registering it first; its
    // own signals are blocked meanwhile, so it is never this one.
    while (gSpawning.load() > 0) sched_yield();
    for (const auto& slot : gChildren)
        if (pid_t pid = slot.load(); pid > 0) kill(pid, SIGTERM);
    for (auto& slot : gChildren) {
        pid_t pid = slot.load();
        if (pid <= 0) continue;
        // Two seconds in steps of a millisecond, then no more asking.
        int steps = 2000;
        while (!Reaped(pid) && --steps > 0) Pause(1000000);
        if (steps == 0) {
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        slot.store(0);
    }
}

void StopSshOnSignals() {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction stop {};
        stop.sa_handler = OnSignal;
        sigemptyset(&stop.sa_mask);
        sigaddset(&stop.sa_mask, SIGINT);
        sigaddset(&stop.sa_mask, SIGTERM);
        sigaction(sig, &stop, nullptr);
    }
}

}  // namespace remote
