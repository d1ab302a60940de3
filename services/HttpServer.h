// The service's HTTP side on Boost.Beast: asynchronous accept, read and write on a pool of I/O threads
// (one per processor by default on the command line), each with the connections dealt to it in turn, one
// request at a time per connection, keep-alive, a body size limit and an idle time-out. Requests are answered
// by the ServiceHandler: on the I/O thread when the storage answers them without waiting (see
// ServiceHandler::SubmitsInTheBackground and ReadsInPlace), otherwise on a pool of storage threads; the answer is written back
// by the connection's I/O thread.
//
// Stop() is graceful: the listening socket closes, every connection stops reading, and a request that was
// read to its end is still answered (its write committed before the answer goes out), so no acknowledged
// write is lost and no committed one goes unanswered. Run() returns once the last connection has gone.
//
// Bytes that are not HTTP get 400, a header over 8 KB 431, a body over the limit 413, each with one
// (rate-limited) log line. Out of file descriptors, the server spends a descriptor it holds in reserve to
// answer the waiting connection 503, and otherwise waits a moment before accepting again, instead of
// spinning on the failing accept.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServiceHandler.h"

namespace tetherorb::services {

struct ServerOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 8750; // 0: any free port
    size_t bodyLimit = 16 * 1024;
    int threads = 1; // tetherorb-services gives one per processor, at most 8 (DefaultIoThreads)
    int cpu = -1;    // pin the I/O threads to this processor (-1: any)
    // Threads that make the blocking storage calls, so that several transactions can be under way (and a
    // write never holds up the reads of the connections that share its I/O thread) while the I/O threads
    // serve other connections. 0: the I/O threads make every call themselves.
    int storageThreads = 0;
    std::chrono::seconds idleTimeout{30};
};

class HttpServer {
public:
    // Binds and listens; throws std::runtime_error when the address cannot be had.
    HttpServer(ServiceHandler& handler, ServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const;
    // Runs the I/O threads (the caller is one of them) until Stop() has drained every connection.
    void Run();
    // Runs them in the background (tests, benchmarks); Stop() joins them.
    void Start();
    // Any thread, an I/O thread included; safe to call more than once. Does not wait: Run() returns, or the
    // destructor joins the background threads, once the connections have drained.
    void Stop();
    // SIGINT and SIGTERM call Stop().
    void StopOnSignals();
    // Accepts that failed (out of file descriptors...), for the operator and tests.
    uint64_t FailedAccepts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tetherorb::services
