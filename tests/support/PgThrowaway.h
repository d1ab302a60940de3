// A throwaway PostgreSQL cluster for this process (scripts/pg-throwaway.sh), stopped and removed with the
// object. uri() is empty, and error() says why, when it could not be started.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace test_support {

class PgThrowaway {
public:
    PgThrowaway() {
        // The process id and a random number keep the folders of parallel test processes, or of
        // several objects in one process, apart.
        dir_ = (std::filesystem::temp_directory_path() /
                ("tetherorb-pg-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}())))
                   .string();
        int status = 0;
        std::string out = Run("start", status);
        (status == 0 ? uri_ : error_) = out;
    }
    ~PgThrowaway() {
        // Also runs after a failed start; its output and status are ignored.
        int status = 0;
        Run("stop", status);
    }
    PgThrowaway(const PgThrowaway&) = delete;
    PgThrowaway& operator=(const PgThrowaway&) = delete;

    const std::string& uri() const { return uri_; }
    const std::string& error() const { return error_; }

private:
    std::string Run(const char* command, int& status) {
        // Error output joins the normal output, so error() can carry the script's message. The
        // quotes keep paths with spaces whole.
        std::string line = "bash '" + std::string(TETHERORB_SOURCE_DIR) + "/scripts/pg-throwaway.sh' " +
                           command + " '" + dir_ + "' 2>&1";
        std::string out;
        FILE* p = popen(line.c_str(), "r");
        if (!p) {
            status = -1;
            return "cannot run scripts/pg-throwaway.sh";
        }
        char buffer[512];
        // Reads to the end before pclose, so the script cannot block on a full pipe.
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        status = pclose(p);
        // Without the trim, the address would end in the script's line break.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }

    std::string dir_, uri_, error_;
};

} // namespace test_support
