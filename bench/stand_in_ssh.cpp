// A stand-in for the OpenSSH client for bench/fleet.sh, as cheap as a
// process can be, so that a run over a hundred hosts measures the query
// tool rather than a hundred shells: it waits as long as the host's name
// says ("NAME-waitS": S seconds), writes the recorded answer of an agent
// (the file SQ_REPLAY names) and reads its input to the end, as an agent
// does before it exits.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    int n = 1;
    while (n < argc && std::strcmp(argv[n], "--") != 0) ++n;
    if (n + 1 >= argc) return 255;
    std::string_view host = argv[n + 1];
    if (size_t wait = host.find("-wait"); wait != std::string_view::npos) {
        double seconds = std::atof(argv[n + 1] + wait + 5);
        timespec pause{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<long>(seconds)) * 1e9)};
        nanosleep(&pause, nullptr);
    }
    const char* replay = std::getenv("SQ_REPLAY");
    int fd = replay ? open(replay, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return 255;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(1, buffer + done, static_cast<size_t>(got - done));
            if (put <= 0) return 255;
            done += put;
        }
    close(fd);
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
