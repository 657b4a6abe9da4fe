// The HTTP client against the real test server on 127.0.0.1 and against
// file:// addresses: bodies, error statuses, the address rule, redirects, the
// stall limit, cut and throttled answers, probes and cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/net/http.hpp"
#include "support/test_http_server.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::HttpRule;
using testing_support::TestHttpServer;

// Each test runs against its own TestHttpServer, which serves a temporary folder holding two
// files. The usual path is to give the server a rule for one file, start a request with httpGet or
// httpProbe, poll it with await until it has ended, and then read its success, status, body and
// error. A rule has to be in place before the request starts, because the answer may be on its way
// at once. The server's own list of requests shows what really reached it, which the client's
// result alone cannot prove.
class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep the folder apart from those of other
        // tests and of test processes running at the same time.
        folder = fs::temp_directory_path() / ("fk_http_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by a run that never reached TearDown could
        // still be here. Removing a folder that does not exist is no error.
        fs::remove_all(folder);
        // This creates the parent folder as well. It must come before the writes, since an
        // ofstream does not create directories.
        fs::create_directories(folder / "sub");
        write("hello.txt", "hello, kitchen");
        write("sub/big.bin", std::string(20000, 'b'));
        server = std::make_unique<TestHttpServer>(folder);
    }
    void TearDown() override {
        // The server goes first, so it is no longer serving the folder while the files are
        // deleted.
        server.reset();
        fs::remove_all(folder);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // any request asks for them.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // Polls as the game thread does, in real time, until the request ends.
    static void await(eng::HttpRequest& r, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!r.finished() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
        // A fatal assertion leaves only this helper, not the test that called it, so the caller's
        // own checks still run after a timeout.
        ASSERT_TRUE(r.finished()) << r.url();
    }
    // The base address already ends in a slash, so paths are given without a leading one.
    std::string url(const std::string& path) const { return server->baseUrl() + path; }

    fs::path folder;
    std::unique_ptr<TestHttpServer> server;
};

TEST_F(HttpClient, GetsAFileWithItsStatusAndFullProgress) {
    auto r = eng::httpGet(url("hello.txt"));
    await(*r);
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), "hello, kitchen");
    EXPECT_EQ(r->progress(), 1.0f);
    EXPECT_EQ(r->error(), "");
    // Comparing the whole list also proves that one get makes one request, with no HEAD before it
    // and no retry.
    EXPECT_EQ(server->requests(), (std::vector<std::string>{"GET /hello.txt"}));
}

TEST_F(HttpClient, ErrorStatusesAndMissingFilesFail) {
    struct Case {
        std::string path;
        int rule;
        long status;
    };
    // A rule of 0 means that no rule is set and the folder itself decides the answer. The last row
    // climbs out of the served folder and must look like any missing file.
    for (const Case& c : {Case{"missing.txt", 0, 404}, Case{"hello.txt", 500, 500}, Case{"hello.txt", 503, 503},
                          Case{"../outside.txt", 0, 404}}) {
        // Two rows use hello.txt with different rules, so each row starts from a server without
        // any.
        server->clearRules();
        if (c.rule) server->setRule(c.path, HttpRule::failWith(c.rule));
        auto r = eng::httpGet(url(c.path));
        await(*r);
        EXPECT_FALSE(r->succeeded()) << c.path;
        // The status stays readable on a failed request, so a caller can tell 404 from 503.
        EXPECT_EQ(r->status(), c.status) << c.path;
        EXPECT_NE(r->error(), "") << c.path;
    }
}

TEST_F(HttpClient, FileAddressesReadLocalFiles) {
    auto r = eng::httpGet("file://" + (folder / "hello.txt").string());
    await(*r);
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->body(), "hello, kitchen");
    EXPECT_EQ(r->progress(), 1.0f);

    auto missing = eng::httpGet("file://" + (folder / "nothing.bin").string());
    await(*missing);
    EXPECT_FALSE(missing->succeeded());
    EXPECT_NE(missing->error(), "");
}

TEST_F(HttpClient, OnlyHttpsLoopbackHttpAndLocalFilesAreAccepted) {
    struct Case {
        std::string url;
        bool allowed;
    };
    for (const Case& c : {Case{"https://content.example.com/packages/", true},
                          Case{"http://127.0.0.1:8080/x", true},
                          Case{"http://localhost/x", true},
                          Case{"http://[::1]:9/x", true},
                          Case{"file:///tmp/packages/AssetBundles", true},
                          Case{"http://content.example.com/x", false},
                          Case{"http://127.0.0.1.example.com/x", false},
                          Case{"http://10.0.0.1/x", false},
                          Case{"ftp://127.0.0.1/x", false},
                          Case{"file://otherhost/etc/passwd", false},
                          Case{"gopher://127.0.0.1/", false},
                          Case{"", false},
                          Case{"not an address", false}}) {
        std::string why;
        EXPECT_EQ(eng::httpAddressAllowed(c.url, &why), c.allowed) << c.url;
        // The reason is filled in exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
    }
    // A refused address ends at once without reaching any server.
    auto r = eng::httpGet("http://127.0.0.2.example.com:" + std::to_string(server->port()) + "/hello.txt");
    // There is no await here: the refusal has to be settled before httpGet returns.
    EXPECT_TRUE(r->finished());
    EXPECT_FALSE(r->succeeded());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(HttpClient, RedirectsAreFollowedOnlyOnTheSameHost) {
    server->setRule("old.txt", HttpRule::redirect("/hello.txt"));
    auto same = eng::httpGet(url("old.txt"));
    await(*same);
    EXPECT_TRUE(same->succeeded()) << same->error();
    EXPECT_EQ(same->body(), "hello, kitchen");

    // This is the same server under another name, so following the redirect would work. It is
    // refused because the host differs from the one first asked.
    server->setRule("away.txt", HttpRule::redirect("http://localhost:" + std::to_string(server->port()) + "/hello.txt"));
    auto away = eng::httpGet(url("away.txt"));
    await(*away);
    EXPECT_FALSE(away->succeeded());
    EXPECT_NE(away->error().find("another host"), std::string::npos) << away->error();
    // The one request comes from the first redirect; following the second would have made it two.
    EXPECT_EQ(server->requestCount("hello.txt"), 1u);

    // The address leads back to itself, so the client has to give up by itself for await to see an
    // end.
    server->setRule("loop.txt", HttpRule::redirect("/loop.txt"));
    auto loop = eng::httpGet(url("loop.txt"));
    await(*loop);
    EXPECT_FALSE(loop->succeeded());
}

TEST_F(HttpClient, AStallWithNoByteFailsAfterTheLimit) {
    server->setRule("hello.txt", HttpRule::delayed(5s));
    const auto began = std::chrono::steady_clock::now();
    eng::HttpOptions options;
    options.stall = 600ms;
    auto r = eng::httpGet(url("hello.txt"), options);
    await(*r);
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find("no byte"), std::string::npos) << r->error();
    // The answer is held back for 5 s, so ending within 4 s shows that the 600 ms limit stopped
    // the request and not the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 4s);
}

TEST_F(HttpClient, ACutConnectionFailsAndAThrottledOneShowsPartialProgress) {
    // Only 5000 of the 20000 bytes arrive, and a short body must not count as success.
    server->setRule("sub/big.bin", HttpRule::cut(5000));
    auto cut = eng::httpGet(url("sub/big.bin"));
    await(*cut);
    EXPECT_FALSE(cut->succeeded());

    server->setRule("sub/big.bin", HttpRule::throttled(20000));
    auto slow = eng::httpGet(url("sub/big.bin"));
    float seen = 0;
    // await would hide the values in between, so this loop polls by hand and samples the progress
    // on the way.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!slow->finished() && std::chrono::steady_clock::now() < end) {
        const float p = slow->progress();
        // seen stays 0 if no partial value was ever read, and the check after the loop then fails.
        if (p > 0 && p < 1) seen = p;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(slow->succeeded()) << slow->error();
    EXPECT_GT(seen, 0.0f);
    EXPECT_LT(seen, 1.0f);
    EXPECT_EQ(slow->body().size(), 20000u);
}

TEST_F(HttpClient, ACorruptBodyArrivesWholeButDifferent) {
    server->setRule("hello.txt", HttpRule::corrupted());
    auto r = eng::httpGet(url("hello.txt"));
    await(*r);
    // The transfer itself is complete, so the client reports success. Whoever needs intact content
    // has to check the bytes separately.
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(r->body().size(), std::string("hello, kitchen").size());
    EXPECT_NE(r->body(), "hello, kitchen");
}

TEST_F(HttpClient, AProbeAsksWithoutTheBody) {
    auto there = eng::httpProbe(url("hello.txt"));
    auto missing = eng::httpProbe(url("missing.txt"));
    await(*there);
    await(*missing);
    EXPECT_TRUE(there->succeeded()) << there->error();
    EXPECT_EQ(there->body(), "");
    EXPECT_FALSE(missing->succeeded());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(server->requestCount("hello.txt"), 1u);
    // Both probes run at the same time and either may arrive first, but the first is a HEAD in
    // both cases.
    EXPECT_EQ(server->requests().front().substr(0, 4), "HEAD");
}

TEST_F(HttpClient, CancellingOrDroppingARunningRequestStopsIt) {
    server->setRule("", HttpRule::delayed(5s));
    const auto began = std::chrono::steady_clock::now();
    auto r = eng::httpGet(url("hello.txt"));
    // The pause lets the request get under way, so that cancel meets a running one.
    std::this_thread::sleep_for(50ms);
    r->cancel();
    // The state is read without waiting, so cancel must have ended the request by the time it
    // returns.
    EXPECT_TRUE(r->finished());
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->error(), "cancelled");
    { auto dropped = eng::httpGet(url("hello.txt")); }
    // The clock covers both requests. If cancelling or dropping waited for the delayed answer,
    // either one alone would take longer than 4 s.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 4s);
}

TEST_F(HttpClient, ABodyOverTheLimitFails) {
    eng::HttpOptions options;
    // The file has 20000 bytes, far over this limit, and the error must name the length as the
    // cause.
    options.maxBytes = 1000;
    auto r = eng::httpGet(url("sub/big.bin"), options);
    await(*r);
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find("longer"), std::string::npos) << r->error();
}

}  // namespace
