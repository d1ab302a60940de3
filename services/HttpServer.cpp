#include "HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>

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

    // From Stop: no further request is read; a request being answered still is. A read under way is
    // cancelled, not closed under it: when its request had already arrived whole, the read completes with it
    // and it is answered like any other.
    void StopReading() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            self->stopping_ = true;
            if (!self->writing_) self->stream_.cancel();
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
        if (ec == http::error::body_limit)
            return Refuse(http::status::payload_too_large,
                          "its body is over " + std::to_string(options_.bodyLimit) + " bytes");
        if (ec == http::error::header_limit)
            return Refuse(http::status::request_header_fields_too_large, "its header is over 8192 bytes");
        // The parser's own errors, but for a peer that closed or went quiet: bytes that are not HTTP.
        if (ec && ec.category() == beast::error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Refuse(http::status::bad_request,
                          "it is not HTTP that can be read (" + ec.message() + ")");
        if (ec) return Close(); // end of stream, time-out, stop
        writing_ = true;
        auto& request = parser_->get();
        std::string_view method(request.method_string().data(), request.method_string().size());
        std::string_view target(request.target().data(), request.target().size());
        // A rank list read on this thread's own connection is answered from here.
        if (options_.storageThreads <= 0 || handler_.ReadsInPlace(target)) {
            ServiceResponse r = handler_.Handle(method, target, request.body());
            return Respond(r);
        }
        // A new best handed to a storage that commits in the background is answered from its committing thread
        // (no thread waits for it). The work guard keeps this connection's I/O loop alive until the answer is
        // back on its strand.
        if (handler_.SubmitsInTheBackground(target))
            return handler_.HandleThen(method, target, request.body(),
                                       [self = shared_from_this(), guard = asio::make_work_guard(io_)](
                                           ServiceResponse r) mutable {
                                           asio::dispatch(self->stream_.get_executor(),
                                                          [self, r = std::move(r)]() mutable { self->Respond(r); });
                                       });
        // Other storage calls block (a database round trip, a commit), so they run on the storage threads;
        // the I/O thread goes on with other connections.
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
        if (r.crossOriginIsolated) {
            answer->set("Cross-Origin-Opener-Policy", "same-origin");
            answer->set("Cross-Origin-Embedder-Policy", "require-corp");
        }
        answer->body() = std::move(r.body);
        answer->keep_alive(request.keep_alive() && !stopping_);
        Write(answer);
    }

    // A request that never reached the handler: one (rate-limited) log line, the status, and the connection
    // closes, as the parser cannot go on after it.
    void Refuse(http::status status, const std::string& why) {
        handler_.LogRefusal("refused a request: " + std::to_string(static_cast<unsigned>(status)) + " " +
                            why);
        auto answer = std::make_shared<http::response<http::string_body>>(status, 11);
        answer->set(http::field::server, "tetherorb-services");
        answer->set(http::field::content_type, "text/plain; charset=utf-8");
        answer->body() = why + "\n";
        answer->keep_alive(false);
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

// Each I/O thread runs an io_context of its own, with the connections dealt to it in turn: a context that
// several threads share hands nearly every completion from the thread that polled to another one, and those
// wake-ups cost more processor time than the requests. The acceptor, the signals and Stop live on the first.
struct HttpServer::Impl {
    Impl(ServiceHandler& h, ServerOptions o)
        : handler(h), options(std::move(o)), contexts(MakeContexts(options.threads)), io(*contexts[0]),
          strand(asio::make_strand(io)), acceptor(strand), signals(strand), retry(strand),
          storage(static_cast<size_t>(std::max(options.storageThreads, 1))) {
        for (auto& context : contexts)
            untilStop.push_back(asio::make_work_guard(*context)); // a context with no connection yet waits
        OpenReserve();
    }

    static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(int threads) {
        std::vector<std::unique_ptr<asio::io_context>> made;
        for (int i = 0; i < std::max(threads, 1); ++i)
            made.push_back(std::make_unique<asio::io_context>(1));
        return made;
    }

    // The next context in turn for an accepted connection (on the acceptor's strand).
    asio::io_context& NextContext() { return *contexts[nextContext++ % contexts.size()]; }
    ~Impl() {
        if (reserve >= 0) ::close(reserve);
    }

    // A descriptor held back for the moment the process has none left: closed to accept one connection
    // that is then refused with a status, so that the pending connection does not keep the accept failing.
    void OpenReserve() { reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

    // On the strand, as is everything that touches the acceptor (Stop included). The accept waits for a
    // connection first and then takes what is waiting without blocking: an accept started with no descriptor
    // free fails at once (the kernel takes the descriptor before it looks at the queue), so starting one
    // blindly would spin.
    void Accept() {
        acceptor.async_wait(tcp::acceptor::wait_read, [this](beast::error_code ec) {
            if (!acceptor.is_open()) return;
            if (ec) return Later();
            TakeWaiting();
        });
    }

    void TakeWaiting() {
        for (int taken = 0; taken < 64; ++taken) { // then let the other handlers of the strand run
            beast::error_code ec;
            asio::io_context& context = NextContext();
            tcp::socket socket(asio::make_strand(context));
            acceptor.accept(socket, ec);
            if (!ec) {
                std::make_shared<Session>(std::move(socket), handler, options, registry, context, storage)
                    ->Begin();
                continue;
            }
            if (ec == asio::error::would_block || ec == asio::error::try_again) return Accept();
            if (ec == asio::error::connection_aborted || ec == asio::error::interrupted) continue;
            bool outOfDescriptors = ec == asio::error::no_descriptors || ec.value() == ENFILE ||
                                    ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
            if (outOfDescriptors) {
                switch (RefuseOneWithTheReserve()) {
                    case Reserve::Refused:
                        ++failedAccepts;
                        continue;
                    case Reserve::NoneWaiting: // the queue is empty: wait for the next connection
                        return Accept();
                    case Reserve::Gone:
                        break;
                }
            }
            ++failedAccepts;
            // No reserve left, or a failure that would come straight back: wait a moment, do not spin.
            return Later();
        }
        asio::post(strand, [this] {
            if (acceptor.is_open()) TakeWaiting();
        });
    }

    void Later() {
        retry.expires_after(std::chrono::milliseconds(100));
        retry.async_wait([this](beast::error_code waited) {
            if (!waited && acceptor.is_open()) Accept();
        });
    }

    enum class Reserve { Refused, NoneWaiting, Gone };

    // Spends the reserve descriptor on the waiting connection, answers it 503 and closes it. Gone: the
    // reserve could not be had again (or was not there).
    Reserve RefuseOneWithTheReserve() {
        if (reserve < 0) return Reserve::Gone;
        ::close(reserve);
        reserve = -1;
        beast::error_code ec;
        tcp::socket socket(io);
        acceptor.accept(socket, ec);
        bool refused = socket.is_open();
        if (refused) {
            static constexpr std::string_view kAnswer =
                "HTTP/1.1 503 Service Unavailable\r\nServer: tetherorb-services\r\nContent-Type: "
                "text/plain\r\nContent-Length: 24\r\nConnection: close\r\n\r\nthe service is too busy\n";
            beast::error_code ignored;
            socket.non_blocking(true, ignored);
            // What of the request has arrived is read first: closing with unread bytes would reset the
            // connection, and the client could lose the answer.
            char sink[8192];
            socket.read_some(asio::buffer(sink), ignored);
            socket.write_some(asio::buffer(kAnswer.data(), kAnswer.size()), ignored);
            socket.shutdown(tcp::socket::shutdown_send, ignored);
            socket.close(ignored);
            handler.LogRefusal("refused a connection: 503 the process is out of file descriptors");
        }
        OpenReserve();
        if (reserve < 0) return Reserve::Gone;
        return refused ? Reserve::Refused : Reserve::NoneWaiting;
    }

    ServiceHandler& handler;
    ServerOptions options;
    Registry registry; // before the contexts: sessions they still hold leave the registry as they go
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    asio::io_context& io; // the first
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> untilStop;
    size_t nextContext = 0;
    asio::strand<asio::io_context::executor_type> strand;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer retry;
    asio::thread_pool storage;
    std::vector<std::thread> threads;
    std::atomic<bool> stopped{false};
    std::atomic<uint64_t> failedAccepts{0};
    int reserve = -1;
};

HttpServer::HttpServer(ServiceHandler& handler, ServerOptions options)
    : impl_(std::make_unique<Impl>(handler, std::move(options))) {
    beast::error_code ec;
    auto address = asio::ip::make_address(impl_->options.address, ec);
    if (ec) throw std::runtime_error("not an address: " + impl_->options.address);
    tcp::endpoint endpoint(address, impl_->options.port);
    auto& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + impl_->options.address + ":" +
                                 std::to_string(impl_->options.port) + ": " + ec.message());
    a.non_blocking(true, ec);
    asio::post(impl_->strand, [impl = impl_.get()] { impl->Accept(); });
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
    for (size_t i = 1; i < impl_->contexts.size(); ++i)
        impl_->threads.emplace_back([this, i] {
            PinTo(impl_->options.cpu);
            impl_->contexts[i]->run();
        });
    PinTo(impl_->options.cpu);
    impl_->io.run();
    for (auto& t : impl_->threads)
        if (t.joinable()) t.join();
    impl_->threads.clear();
}

void HttpServer::Start() {
    for (size_t i = 0; i < impl_->contexts.size(); ++i)
        impl_->threads.emplace_back([this, i] {
            PinTo(impl_->options.cpu);
            impl_->contexts[i]->run();
        });
}

uint64_t HttpServer::FailedAccepts() const {
    return impl_->failedAccepts.load();
}

void HttpServer::Stop() {
    if (impl_->stopped.exchange(true)) return;
    asio::post(impl_->strand, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->signals.cancel(ignored);
        impl_->retry.cancel();
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard lock(impl_->registry.mutex);
            impl_->registry.stopping = true;
            for (auto& weak : impl_->registry.sessions)
                if (auto s = weak.lock()) live.push_back(std::move(s));
            impl_->registry.sessions.clear();
        }
        for (auto& s : live)
            s->StopReading();
        // Each context now runs until its last connection has gone.
        impl_->untilStop.clear();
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
