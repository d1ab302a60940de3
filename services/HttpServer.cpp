/*
 * Accepts HTTP connections, passes each complete request to the service handler and writes back
 * its answer. The I/O threads share one io_context, and each connection is a session on its own
 * strand, kept alive by the callbacks it has pending. Handler calls can move to a storage pool and
 * return to the strand with the result. Stopping closes the acceptor and lets sessions finish the
 * answer in progress, after which the I/O loop runs out of work.
 */
#include "HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>

namespace tetherorb::services {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

class Session;

// Live connections, so that Stop can tell each to stop reading.
struct Registry {
    std::mutex mutex;
    // Weak pointers keep the registry from prolonging a session. Ordering by owner still works
    // once a pointer has expired, which the erase in ~Session relies on.
    std::set<std::weak_ptr<Session>, std::owner_less<std::weak_ptr<Session>>> sessions;
    bool stopping = false;
};

// Handles one request at a time: Read, OnRead, Respond, Write, then Read again. The flags need no
// lock because they are touched only on the strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, ServiceHandler& handler, const ServerOptions& options, Registry& registry,
            asio::io_context& io, asio::thread_pool& storage)
        : stream_(std::move(socket)), handler_(handler), options_(options), registry_(registry), io_(io),
          storage_(storage) {}
    ~Session() {
        std::lock_guard lock(registry_.mutex);
        registry_.sessions.erase(weak_from_this());
    }

    void Begin() {
        {
            std::lock_guard lock(registry_.mutex);
            if (registry_.stopping) return; // dropped: the socket closes with the session
            registry_.sessions.insert(weak_from_this());
        }
        // The accept callback does not run on this session's strand, so the first read is moved
        // there.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // From Stop: no further request is read; a request being answered still is.
    void StopReading() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            self->stopping_ = true;
            // Closing aborts the pending read, whose OnRead then closes again harmlessly. While an
            // answer is under way, Write's callback does the closing.
            if (!self->writing_) self->Close();
        });
    }

private:
    void Read() {
        if (stopping_) return Close();
        // A parser serves one message, so each request gets a new one; buffer_ stays, as it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(options_.bodyLimit);
        // Write sets no new deadline, so this one also runs on through the handler call and the
        // answer.
        stream_.expires_after(options_.idleTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit) {
            handler_.LogRefusal("refused a request: 413 its body is over " +
                                std::to_string(options_.bodyLimit) + " bytes");
            auto answer =
                std::make_shared<http::response<http::string_body>>(http::status::payload_too_large, 11);
            answer->set(http::field::content_type, "text/plain");
            answer->body() = "the body is too large\n";
            // The rest of the body is still unread, so the connection cannot carry another
            // request.
            answer->keep_alive(false);
            return Write(answer);
        }
        if (ec) return Close(); // end of stream, time-out, stop, or a request that is not HTTP
        // The storage call blocks (a database round trip, a commit), so it runs on the storage threads; the
        // I/O thread goes on with other connections. The work guard keeps the I/O loop alive until the answer
        // is back on this connection's strand.
        writing_ = true;
        if (options_.storageThreads <= 0) {
            auto& request = parser_->get();
            ServiceResponse r = handler_.Handle(
                std::string_view(request.method_string().data(), request.method_string().size()),
                std::string_view(request.target().data(), request.target().size()), request.body());
            return Respond(r);
        }
        // The storage thread reads parser_ without a lock: the strand leaves it alone until
        // Respond, and the next Read comes only after the answer is written.
        asio::post(storage_, [self = shared_from_this(), guard = asio::make_work_guard(io_)] {
            auto& request = self->parser_->get();
            auto r = std::make_shared<ServiceResponse>(self->handler_.Handle(
                std::string_view(request.method_string().data(), request.method_string().size()),
                std::string_view(request.target().data(), request.target().size()), request.body()));
            asio::post(self->stream_.get_executor(), [self, r] { self->Respond(*r); });
        });
    }

    void Respond(ServiceResponse& r) {
        auto& request = parser_->get();
        auto answer = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status),
                                                                          request.version());
        answer->set(http::field::server, "tetherorb-services");
        answer->set(http::field::content_type, r.contentType);
        answer->body() = std::move(r.body);
        // A stop that arrived during the handler call is announced to the client here.
        answer->keep_alive(request.keep_alive() && !stopping_);
        Write(answer);
    }

    void Write(std::shared_ptr<http::response<http::string_body>> answer) {
        answer->prepare_payload();
        writing_ = true;
        // async_write keeps only a reference to the message, so the callback's copy of the pointer
        // must hold it until the write ends.
        http::async_write(stream_, *answer,
                          [self = shared_from_this(), answer](beast::error_code ec, size_t) {
                              self->writing_ = false;
                              if (ec || !answer->keep_alive() || self->stopping_) return self->Close();
                              self->Read();
                          });
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    ServiceHandler& handler_;
    const ServerOptions& options_;
    Registry& registry_;
    asio::io_context& io_;
    asio::thread_pool& storage_;
    bool writing_ = false; // from a complete request until its answer is written
    bool stopping_ = false;
};

} // namespace

struct HttpServer::Impl {
    // The pool gets one thread even when storageThreads is 0, though OnRead then calls the handler
    // in place.
    Impl(ServiceHandler& h, ServerOptions o)
        : handler(h), options(std::move(o)), acceptor(io), signals(io),
          storage(static_cast<size_t>(std::max(options.storageThreads, 1))) {}

    void Accept() {
        acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec) {
                // Once Stop has closed the acceptor, the chain of accepts ends here.
                if (acceptor.is_open())
                    Accept(); // a failed accept (out of descriptors...) does not stop the rest
                return;
            }
            std::make_shared<Session>(std::move(socket), handler, options, registry, io, storage)->Begin();
            Accept();
        });
    }

    ServiceHandler& handler;
    ServerOptions options;
    Registry registry; // before the context: sessions it still holds leave the registry as it goes
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::thread_pool storage;
    std::vector<std::thread> threads;
    std::atomic<bool> stopped{false};
};

HttpServer::HttpServer(ServiceHandler& handler, ServerOptions options)
    : impl_(std::make_unique<Impl>(handler, std::move(options))) {
    beast::error_code ec;
    auto address = asio::ip::make_address(impl_->options.address, ec);
    if (ec) throw std::runtime_error("not an address: " + impl_->options.address);
    tcp::endpoint endpoint(address, impl_->options.port);
    auto& a = impl_->acceptor;
    // Each step runs only if the previous ones succeeded, so ec holds the first failure.
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + impl_->options.address + ":" +
                                 std::to_string(impl_->options.port) + ": " + ec.message());
    impl_->Accept();
}

HttpServer::~HttpServer() {
    Stop();
    for (auto& t : impl_->threads)
        if (t.joinable()) t.join();
    // Joined after the I/O threads, whose loop the work guards keep running until outstanding
    // answers are back.
    impl_->storage.join();
}

// Asks the socket, so a configured port of 0 gives the one the system chose; returns 0 once the
// acceptor is closed.
uint16_t HttpServer::port() const {
    beast::error_code ec;
    auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

namespace {

// A negative cpu leaves placement to the scheduler. Storage threads are not pinned.
void PinTo(int cpu) {
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

} // namespace

void HttpServer::Run() {
    // The calling thread serves too, hence the start at 1: threads = 4 creates three more. Start
    // creates all four and returns at once.
    for (int i = 1; i < impl_->options.threads; ++i)
        impl_->threads.emplace_back([this] {
            PinTo(impl_->options.cpu);
            impl_->io.run();
        });
    PinTo(impl_->options.cpu);
    impl_->io.run();
    for (auto& t : impl_->threads)
        if (t.joinable()) t.join();
    impl_->threads.clear();
}

void HttpServer::Start() {
    for (int i = 0; i < std::max(impl_->options.threads, 1); ++i)
        impl_->threads.emplace_back([this] {
            PinTo(impl_->options.cpu);
            impl_->io.run();
        });
}

void HttpServer::Stop() {
    if (impl_->stopped.exchange(true)) return;
    asio::post(impl_->io, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->signals.cancel(ignored);
        // Declared outside the lock's scope: if one of these is a session's last owner, ~Session
        // takes the same mutex and would deadlock under the lock.
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard lock(impl_->registry.mutex);
            // Set under the same lock as the snapshot, so a session in Begin is either in the set
            // or sees the flag.
            impl_->registry.stopping = true;
            for (auto& weak : impl_->registry.sessions)
                if (auto s = weak.lock()) live.push_back(std::move(s));
            impl_->registry.sessions.clear();
        }
        for (auto& s : live)
            s->StopReading();
    });
}

void HttpServer::StopOnSignals() {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    // Stop cancels this wait, which arrives as an error and is ignored.
    impl_->signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) Stop();
    });
}

} // namespace tetherorb::services
