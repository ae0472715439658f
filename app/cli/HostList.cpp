#include "app/cli/HostList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace cli {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return text;
}

// The file's bytes; errno's text when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    char buffer[16 << 10];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace

std::vector<std::string> ParseHostLines(std::string_view text) {
    std::vector<std::string> hosts;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        for (size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1))
            if (at == 0 || Blank(line[at - 1])) {
                line = line.substr(0, at);
                break;
            }
        line = Trimmed(line);
        if (!line.empty()) hosts.emplace_back(line);
    }
    return hosts;
}

std::string CollectHosts(const QueryOptions& options, std::vector<std::string>& hosts) {
    std::vector<std::string> named;
    if (!options.hostsFile.empty()) {
        std::string text, problem;
        if (!ReadWholeFile(options.hostsFile, text, problem))
            return "cannot read the hosts file \"" + options.hostsFile + "\": " + problem;
        named = ParseHostLines(text);
    }
    named.insert(named.end(), options.hosts.begin(), options.hosts.end());
    hosts.clear();
    std::unordered_set<std::string> seen;
    for (std::string& host : named)
        if (seen.insert(host).second) hosts.push_back(std::move(host));
    return {};
}

std::string RunHosts(const QueryOptions& options, std::vector<std::string>& hosts) {
    if (!ManyHosts(options)) {
        hosts = {options.host};
        return {};
    }
    if (std::string problem = CollectHosts(options, hosts); !problem.empty()) return problem;
    if (hosts.empty()) return "the hosts file \"" + options.hostsFile + "\" names no host";
    return {};
}

}  // namespace cli
