// An HTTP server on 127.0.0.1 with an ephemeral port for one test (cpp-httplib; link PkgConfig::HTTPLIB).
//
//   test_support::HttpTestServer server;
//   server.http().Post("/echo", [](const httplib::Request& q, httplib::Response& r) { r.body = q.body; });
//   server.Start();                         // handlers first, then Start
//   std::string url = server.Url("/echo");
//
// The socket listens once Start returns, so a request sent right after it is accepted. Stopped and joined
// when the object goes away.
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace test_support {

// Binds `server` to an ephemeral port of 127.0.0.1 and gives its socket the system's largest listen
// queue. The library listens with a queue of 5, built into it: a burst of connections from a client
// overflows that, and the kernel drops the extra handshakes and retries them seconds later, so a test
// would wait on the retries. Listening again on a listening socket only changes its queue. Returns the
// port, or a value <= 0.
inline int BindWithDeepBacklog(httplib::Server& server) {
    auto socket = std::make_shared<socket_t>(INVALID_SOCKET);
    server.set_socket_options([socket](socket_t s) {
        int yes = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        *socket = s;
    });
    int port = server.bind_to_any_port("127.0.0.1");
    if (port > 0 && (*socket == INVALID_SOCKET || ::listen(*socket, SOMAXCONN) != 0)) return -1;
    return port;
}

class HttpTestServer {
public:
    // A kept-alive connection that a client leaves open holds the server's stop for at most a second.
    HttpTestServer() { server_.set_keep_alive_timeout(1); }
    ~HttpTestServer() { Stop(); }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& http() { return server_; }

    void Start() {
        port_ = BindWithDeepBacklog(server_);
        if (port_ <= 0) throw std::runtime_error("the test HTTP server could not bind a port on 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server whose accept loop runs.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace test_support
