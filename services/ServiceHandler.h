// Answers decoded requests from the storage: the leaderboard's answers (key first, scrambled with the
// service's send table), the statistics and analytics records stored, the ad rule file from its file.
// Refusals and storage failures become a status with one log line each (refusals rate-limited, their
// targets cut: see RefusalLog). Thread-safe as its storage is.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "RefusalLog.h"
#include "RequestDecoder.h"
#include "Storage.h"

namespace tetherorb::services {

struct ServiceResponse {
    unsigned status = 200;
    std::string contentType = "application/octet-stream";
    std::string body;
    // The page isolates itself from other origins (the headers that let a page share memory with its
    // threads' workers).
    bool crossOriginIsolated = false;
};

struct HandlerOptions {
    size_t listSize = 50;              // entries of a rank list
    std::filesystem::path adRulesFile; // empty: the rule file is not served
    std::filesystem::path picturesFolder; // served at /pictures/; empty: none
    std::filesystem::path webFolder;      // the browser build's files, served at /; empty: none
    DecodeLimits limits;
    int refusalLinesPerSecond = 20; // refusals beyond this are counted, not logged one by one
};

class ServiceHandler {
public:
    using LogLine = std::function<void(const std::string& line)>;

    ServiceHandler(Storage& storage, HandlerOptions options, LogLine log);

    ServiceResponse Handle(std::string_view method, std::string_view target, std::string_view body);
    // The same answer through `reply`. A new best on a storage that commits in the background is answered
    // from its committing thread once committed, and the call returns at once; any other request is answered
    // before the call returns.
    using Reply = std::function<void(ServiceResponse)>;
    void HandleThen(std::string_view method, std::string_view target, std::string_view body, Reply reply);
    // What a thread that must not block (an I/O thread) may ask without waiting for the storage: a new best
    // on a storage that commits in the background, through HandleThen; a rank list on a storage that reads
    // without waiting, through Handle.
    bool SubmitsInTheBackground(std::string_view target) const;
    bool ReadsInPlace(std::string_view target) const;
    // One line (rate-limited with the other refusals) for a request refused before it reached Handle: too
    // large, or not HTTP that can be read.
    void LogRefusal(const std::string& line) { refusals_.Refused(line); }

    // The answer's wire form: the key (little-endian), then the payload, scrambled.
    static std::string Answer(uint32_t key, const std::string& payload);

private:
    ServiceResponse StorageFailed(const std::string& printableTarget, const std::string& error); // logged, 503
    ServiceResponse Decoded(const DecodedRequest& r, std::string_view method, std::string_view target);
    ServiceResponse Leaderboard(const DecodedRequest& r);
    ServiceResponse AdRules();

    Storage& storage_;
    HandlerOptions options_;
    LogLine log_;
    RefusalLog refusals_;
};

} // namespace tetherorb::services
