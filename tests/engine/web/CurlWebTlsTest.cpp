// https: the client verifies the server's certificate, so a self-signed one is refused.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/web/CurlWeb.h"
#include "support/HttpTestServer.h"
#include "support/ListenBacklog.h"

namespace {

// A key and a self-signed certificate for 127.0.0.1, made in memory.
struct SelfSigned {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    SelfSigned() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // The certificate is valid from now for 3600 seconds, so its dates give no reason to
        // refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as the issuer is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers the fields set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        // The certificate holds its own reference to the key, so both are released here.
        EVP_PKEY_free(key);
    }
};

TEST(CurlWebTls, ASelfSignedCertificateIsRefused) {
    SelfSigned identity;
    httplib::SSLServer server(identity.cert, identity.key);
    bool served = false;
    server.Get("/", [&](const httplib::Request&, httplib::Response& r) {
        served = true;
        r.set_content("secret", "text/plain");
    });
    int port = test_support::BindWithDeepBacklog(server);
    // This ASSERT may leave the test early, so it stands before the thread starts: destroying a
    // joinable thread ends the program.
    ASSERT_GT(port, 0);
    EXPECT_GE(test_support::ListenBacklog(port), 128);
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    engine::Engine engine({}, std::move(backends));
    engine::WebRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    request.timeoutSeconds = 5.0;
    auto t = engine.web().Start(request);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!t->done && std::chrono::steady_clock::now() < deadline) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The server is stopped and joined before the next ASSERT for the same reason. The join also
    // makes it sound to read served, which the handler writes on a server thread.
    server.stop();
    thread.join();
    ASSERT_TRUE(t->done);
    EXPECT_EQ(t->status, 0);
    EXPECT_NE(t->error.find("certificate"), std::string::npos) << t->error;
    EXPECT_TRUE(t->body.empty());
    // The handshake has to fail before any request is sent, so the handler never runs.
    EXPECT_FALSE(served);
}

} // namespace
