// HTTPS against servers on 127.0.0.1 that the test starts with certificates it makes: a server
// whose authority the fetch is told to trust answers as a plain one does (redirects, chunked and
// compressed bodies, a posted body); every other certificate fails the fetch, and trust given
// for one authority never stands in for the system's own.
#include "LoopbackHttpsServer.h"
#include "Networking_Http.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using https_test::LoopbackHttpsServer;
using https_test::TestCertificates;

std::string BodyText(const std::vector<uint8_t>& d) { return std::string(d.begin(), d.end()); }

class HttpsFetch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_certificates = new TestCertificates;
        s_servers = new LoopbackHttpsServer({s_certificates->Pair("host"), s_certificates->Pair("stray"),
                                             s_certificates->Pair("elsewhere")});
    }
    static void TearDownTestSuite() {
        delete s_servers;
        delete s_certificates;
        s_servers = nullptr;
        s_certificates = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_certificates->Ok()) << "the openssl tool made no certificates";
        ASSERT_NE(s_servers->Port(0), 0) << "the HTTPS servers did not start";
    }
    static HttpFetchResult Fetch(const std::string& url, bool trusted, const char* method = "GET", const std::string& body = "") {
        HttpFetchOptions options;
        options.url = url;
        options.method = method;
        options.body.assign(body.begin(), body.end());
        options.idleTimeoutMs = 10000;
        if (trusted) options.extraAuthorities = s_certificates->Authority();
        HttpFetchResult r;
        Http_Fetch(options, &r);
        return r;
    }
    static inline TestCertificates* s_certificates = nullptr;
    static inline LoopbackHttpsServer* s_servers = nullptr;
};

TEST_F(HttpsFetch, ATrustedServerAnswersAsAPlainOneDoes) {
    const struct {
        const char* path;
        int status;
        std::string body;
    } cases[] = {
        {"/ok", 200, "hello secure"},
        {"/moved", 200, "hello secure"},
        {"/chunked", 200, "hello, secure world"},
        {"/missing", 404, "not here"},
    };
    for (const auto& c : cases) {
        const HttpFetchResult r = Fetch(s_servers->Url(0, c.path), true);
        EXPECT_TRUE(r.ok) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(BodyText(r.data), c.body) << c.path;
        EXPECT_NE(r.headers.find("X-Test: yes\r\n"), std::string::npos) << c.path << r.headers;
    }
    // A redirect's answer is the last one: its address, and only its own headers.
    const HttpFetchResult moved = Fetch(s_servers->Url(0, "/moved"), true);
    EXPECT_EQ(moved.finalUrl, s_servers->Url(0, "/ok"));
    EXPECT_EQ(moved.headers.find("Location"), std::string::npos) << moved.headers;
}

// A compressed body arrives decoded; its headers still say how it was sent.
TEST_F(HttpsFetch, ACompressedBodyArrivesDecoded) {
    const HttpFetchResult r = Fetch(s_servers->Url(0, "/gzip"), true);
    ASSERT_TRUE(r.ok) << r.error;
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += "packed ";
    EXPECT_EQ(BodyText(r.data), expected);
    EXPECT_NE(r.headers.find("Content-Encoding: gzip\r\n"), std::string::npos) << r.headers;
}

TEST_F(HttpsFetch, APostedBodyReachesTheServerWithTheTypeItWasGiven) {
    for (const char* method : {"POST", "PUT"}) {
        const HttpFetchResult r = Fetch(s_servers->Url(0, "/echo"), true, method, "k=v&w=1");
        ASSERT_TRUE(r.ok) << method << ": " << r.error;
        const std::string echoed = BodyText(r.data);
        EXPECT_EQ(echoed.rfind(std::string(method) + " /echo\r\n", 0), 0u) << echoed;
        EXPECT_NE(echoed.find("Content-Length: 7\r\n"), std::string::npos) << echoed;
        EXPECT_EQ(echoed.find("Content-Type"), std::string::npos) << echoed;
        EXPECT_EQ(echoed.find("Expect"), std::string::npos) << echoed;
        EXPECT_NE(echoed.find("User-Agent: Tarnix HTTP\r\n"), std::string::npos) << echoed;
        EXPECT_EQ(echoed.substr(echoed.size() - 7), "k=v&w=1");
    }
}

// Never accepted: a self-signed certificate, one of the trusted authority for another name, and
// the trusted server's own when the fetch was not told of its authority (the system's store does
// not know it). Each fails before any answer, saying it is the certificate.
TEST_F(HttpsFetch, EveryOtherCertificateFailsTheFetch) {
    const struct {
        const char* what;
        std::string url;
        bool trusted;
    } cases[] = {
        {"self-signed", s_servers->Url(1, "/ok"), true},
        {"another name's", s_servers->Url(2, "/ok"), true},
        {"an authority the system does not know", s_servers->Url(0, "/ok"), false},
    };
    for (const auto& c : cases) {
        const HttpFetchResult r = Fetch(c.url, c.trusted);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_TRUE(r.data.empty()) << c.what;
        EXPECT_EQ(r.error.rfind("certificate not trusted", 0), 0u) << c.what << ": " << r.error;
    }
}

// Added trust never replaces the system's store: a file that is no certificate at all, or none,
// leaves the test's authority untrusted.
TEST_F(HttpsFetch, AnUnusableAuthorityFileTrustsNothingMore) {
    for (const char* file : {"/nonexistent/ca.pem", "/dev/null"}) {
        HttpFetchOptions options;
        options.url = s_servers->Url(0, "/ok");
        options.extraAuthorities = file;
        HttpFetchResult r;
        Http_Fetch(options, &r);
        EXPECT_FALSE(r.ok) << file;
        EXPECT_EQ(r.error.rfind("certificate not trusted", 0), 0u) << file << ": " << r.error;
    }
}

}  // namespace
