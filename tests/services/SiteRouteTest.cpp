// The browser build's files over real HTTP: the files of the --web folder only, by GET only, beside the
// service's own routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "LocalService.h"
#include "SiteRoute.h"
#include "support/TempFolder.h"

using namespace tetherorb::services;

namespace {

// The length is given because the text starts with a zero byte: built from the bare pointer, the
// string would stop there and be empty.
const std::string kWasm = std::string("\0asm\1\0\0\0", 8) + "module bytes";

// Starts a service on a freshly filled folder for each test. The member order matters: site_ is
// computed from folder_, and service_ is destroyed before the folder it serves from.
class SiteRouteTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist first, since an ofstream does not create one and would fail
        // without a word.
        std::filesystem::create_directories(site_);
        std::ofstream(site_ / "index.html") << "<!doctype html><title>Tetherorb</title>";
        std::ofstream(site_ / "tetherorb.js") << "var Module = {};";
        std::ofstream(site_ / "tetherorb.wasm", std::ios::binary) << kWasm;
        std::ofstream(site_ / "tetherorb.data", std::ios::binary) << "packed assets";
        std::ofstream(site_ / "notes.txt") << "not served";
        std::ofstream(site_ / ".hidden.js") << "hidden";
        // Lies one level above the served folder, under a name of a served kind, so only its place
        // can keep it from being sent. The link made next reaches it from inside the folder.
        std::ofstream(folder_.Path() / "secret.js") << "outside the folder";
        std::filesystem::create_symlink(folder_.Path() / "secret.js", site_ / "link.js");
        // A directory named like a script: its ending alone must not get it served.
        std::filesystem::create_directories(site_ / "sub.js");
        std::filesystem::create_directories(site_ / "assets");
        std::ofstream(site_ / "assets" / "deep.js") << "outside the folder's top";
        HandlerOptions options;
        options.webFolder = site_;
        service_ = std::make_unique<services_test::LocalService>(folder_.Path(), options);
        client_ = &service_->client();
    }

    test_support::TempFolder folder_{"site"};
    std::filesystem::path site_ = folder_.Path() / "site";
    std::unique_ptr<services_test::LocalService> service_;
    // Borrowed from service_, so it is valid only as long as that service lives.
    httplib::Client* client_ = nullptr;
};

TEST_F(SiteRouteTest, ServesThePageAndTheBuildsFilesWithTheirTypes) {
    struct Case {
        const char* target;
        const char* type;
        std::string body;
    } cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>Tetherorb</title>"},
        {"/?seed=3", "text/html; charset=utf-8", "<!doctype html><title>Tetherorb</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>Tetherorb</title>"},
        {"/tetherorb.js", "text/javascript", "var Module = {};"},
        {"/tetherorb.wasm", "application/wasm", kWasm},
        {"/tetherorb.data", "application/octet-stream", "packed assets"},
    };
    for (const Case& c : cases) {
        auto r = client_->Get(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, 200) << c.target;
        // Both sides are std::string, so the zero bytes in the module are compared as well instead
        // of ending the comparison.
        EXPECT_EQ(r->body, c.body) << c.target;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.target;
        // Browsers isolate a page only when it carries both of these headers, and shared memory
        // for threads depends on that isolation.
        EXPECT_EQ(r->get_header_value("Cross-Origin-Opener-Policy"), "same-origin") << c.target;
        EXPECT_EQ(r->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp") << c.target;
    }
}

// The targets climb out of the folder plainly, percent-encoded (%2e is a dot, %2f a slash) or with
// backslashes, follow a link, or name a directory, a hidden file, another kind, a missing file or
// a deeper one.
TEST_F(SiteRouteTest, NothingOutsideTheFolderOrOfAnotherKindIsServed) {
    const char* cases[] = {"/../secret.js",  "/%2e%2e/secret.js", "/..%2fsecret.js", "/link.js",
                           "/sub.js",        "/.hidden.js",       "/notes.txt",      "/missing.js",
                           "/assets/deep.js", "//etc/passwd.js",  "/a\\..\\secret.js"};
    for (const char* target : cases) {
        auto r = client_->Get(target);
        // The result is empty when no HTTP answer came at all, so a dropped connection does not
        // pass for a refusal.
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->status, 404) << target;
        // The files that must stay unread by their place all contain this word, so finding it in
        // the body would show a leak even under a 404.
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << target;
    }
}

TEST_F(SiteRouteTest, OnlyGetReadsAFileAndTheServicesRoutesStillAnswer) {
    auto post = client_->Post("/tetherorb.js", "x", "application/octet-stream");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_FALSE(post->has_header("Cross-Origin-Embedder-Policy")) << "only the files isolate the page";
    // The ad rule route is not shadowed: without a rule file it answers as it always did, not with a file.
    auto rules = client_->Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules);
    // "Module" occurs in the served script, so its absence shows that the answer did not come from
    // that file.
    EXPECT_EQ(rules->body.find("Module"), std::string::npos);
}

// Matching looks at the target's text alone, with no folder given. A query is ignored, as in
// /tetherorb.wasm?v=2, while a second segment or another ending leaves the target to the other
// routes.
TEST(SiteRouteMatch, OnlyTheRootAndOneSegmentFilesOfServedKinds) {
    struct Case {
        const char* target;
        bool matches;
    } cases[] = {
        {"/", true},           {"/index.html", true},          {"/tetherorb.wasm?v=2", true},
        {"/a.txt", false},     {"/IcWgr/Record", false},       {"/Config/8/1/ADRuleCfg_Android.json", false},
        {"/a/b.js", false},    {"/gamestatic.asmx/GameStaticData20006", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteRoute::Matches(c.target), c.matches) << c.target;
}

TEST(SiteRouteServe, AServiceWithoutAWebFolderServesNoFiles) {
    // An empty folder path joined with index.html would name a file in the working directory, so
    // the empty case must answer 404 by itself.
    EXPECT_EQ(SiteRoute::Serve({}, "GET", "/index.html").status, 404u);
}

} // namespace
