// A service on 127.0.0.1 for route tests: an SQLite file in `folder`, the handler with `options`, the
// HTTP server on a free port and a client of it.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HttpServer.h"
#include "OpenStorage.h"
#include "ServiceHandler.h"

namespace services_test {

class LocalService {
public:
    LocalService(const std::filesystem::path& folder, const tetherorb::services::HandlerOptions& options)
        : storage_(tetherorb::services::OpenStorage((folder / "services.db").string(), 1)),
          handler_(*storage_, options, [](const std::string&) {}), http_(handler_, ServerOn0()) {
        http_.Start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", http_.port());
    }
    ~LocalService() {
        client_.reset();
        http_.Stop();
    }
    httplib::Client& client() { return *client_; }

private:
    static tetherorb::services::ServerOptions ServerOn0() {
        tetherorb::services::ServerOptions server;
        server.port = 0;
        return server;
    }

    std::unique_ptr<tetherorb::services::Storage> storage_;
    tetherorb::services::ServiceHandler handler_;
    tetherorb::services::HttpServer http_;
    std::unique_ptr<httplib::Client> client_;
};

} // namespace services_test
