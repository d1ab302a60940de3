// The picture route over real HTTP: files of the pictures folder only, by GET only.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "LocalService.h"
#include "PictureRoute.h"
#include "support/TempFolder.h"

using namespace tetherorb::services;

namespace {

// The length is given explicitly to take exactly the eight signature bytes. Line ends and a byte
// above 0x7F in them would show up any text conversion on the way.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture";

// Fills a pictures folder with two servable files and a set of entries that must be refused, then
// starts a service on it.
class PictureRouteTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(pictures_);
        std::ofstream(pictures_ / "ann.png", std::ios::binary) << kPng;
        std::ofstream(pictures_ / "bob.jpeg", std::ios::binary) << "jpeg bytes";
        std::ofstream(pictures_ / "notes.txt") << "not a picture";
        std::ofstream(pictures_ / ".hidden.png") << "hidden";
        // Lies beside the pictures folder, as the goal of the path and symlink cases. The word
        // "outside" in it is what those cases search the answers for.
        std::ofstream(folder_.Path() / "secret.png") << "outside the folder";
        std::filesystem::create_symlink(folder_.Path() / "secret.png", pictures_ / "link.png");
        std::filesystem::create_directories(pictures_ / "sub.png");
        // One byte over the limit, the smallest size that must be refused.
        std::ofstream(pictures_ / "big.png", std::ios::binary)
            << std::string(PictureRoute::kMaxBytes + 1, 'x');
        HandlerOptions options;
        options.picturesFolder = pictures_;
        service_ = std::make_unique<services_test::LocalService>(folder_.Path(), options);
        client_ = &service_->client();
    }

    test_support::TempFolder folder_{"pictures"};
    // Built from folder_, so it has to stay declared after it.
    std::filesystem::path pictures_ = folder_.Path() / "pictures";
    std::unique_ptr<services_test::LocalService> service_;
    // Borrowed from service_, which owns the client; valid only while the service lives.
    httplib::Client* client_ = nullptr;
};

TEST_F(PictureRouteTest, ServesThePicturesOfItsFolderWithTheirType) {
    auto png = client_->Get("/pictures/ann.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->body, kPng);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    // The query is not part of the file name: bob.jpeg is found despite ?size=64.
    auto jpeg = client_->Get("/pictures/bob.jpeg?size=64");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->status, 200);
    EXPECT_EQ(jpeg->get_header_value("Content-Type"), "image/jpeg");
}

TEST_F(PictureRouteTest, NothingOutsideTheFolderOrOtherThanAPictureIsServed) {
    // Covers parent steps written plainly and percent-encoded (%2e is a dot, %2f a slash), a
    // symlink, a folder named like a picture, a hidden file, a wrong type, an empty name, a
    // doubled slash, an oversized file and backslashes.
    const char* cases[] = {
        "/pictures/../secret.png",   "/pictures/%2e%2e/secret.png", "/pictures/..%2fsecret.png",
        "/pictures/link.png",        "/pictures/sub.png",           "/pictures/.hidden.png",
        "/pictures/notes.txt",       "/pictures/missing.png",       "/pictures/",
        "/pictures//etc/passwd.png", "/pictures/big.png",           "/pictures/a\\..\\secret.png"};
    for (const char* target : cases) {
        auto r = client_->Get(target);
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->status, 404) << target;
        // Checked apart from the status, since a 404 could still carry the file's text.
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << target;
    }
}

TEST_F(PictureRouteTest, OnlyGetReadsAPicture) {
    auto r = client_->Post("/pictures/ann.png", "x", "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
}

TEST(PictureRouteServe, AServiceWithoutAPicturesFolderServesNone) {
    // Calls the route directly, without a server; an empty folder path means there is nothing to
    // serve.
    EXPECT_EQ(PictureRoute::Serve({}, "GET", "/pictures/ann.png").status, 404u);
}

} // namespace
