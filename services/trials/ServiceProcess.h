// A tetherorb-services process started for a trial or a benchmark: its log read to its end on a thread of
// its own (so that it never blocks on a full pipe), and the port it printed in its "listening on" line.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tetherorb::services::trials {

struct ServiceProcess {
    pid_t pid = -1;
    uint16_t port = 0;
    std::thread drain;
};

// Runs `program` with `args` (which should hold "--port 0") and waits for its "listening on" line; false,
// with the reason (and what it wrote) in `why`, when it did not start. The caller waits for the process and
// joins `drain` in either case.
inline bool StartService(const std::string& program, const std::vector<std::string>& args,
                         ServiceProcess& service, std::string& why) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = "no pipe";
        return false;
    }
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 2);
        ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
        std::fprintf(stderr, "cannot run %s\n", program.c_str());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        why = "cannot fork";
        return false;
    }
    service.pid = pid;
    FILE* log = ::fdopen(pipeFds[0], "r");
    char line[4096];
    const std::string marker = "listening on http://127.0.0.1:";
    while (std::fgets(line, sizeof line, log)) {
        std::string text(line);
        if (auto at = text.find(marker); at != std::string::npos) {
            service.port = static_cast<uint16_t>(std::stoi(text.substr(at + marker.size())));
            break;
        }
        why += text;
    }
    service.drain = std::thread([log] {
        char rest[4096];
        while (std::fgets(rest, sizeof rest, log)) {
        }
        std::fclose(log);
    });
    if (service.port == 0) {
        why = "the service did not start: " + why;
        return false;
    }
    return true;
}

} // namespace tetherorb::services::trials
