// HTTP and HTTPS: the blocking fetch a worker runs, and the requests whose answers arrive as
// asynchronous events through the request list. Only http:// and https:// addresses are
// fetched; any other scheme ends the request with a failure. Secure connections are verified
// against the system's certificate store; nothing turns that off.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Networking_Async.h"

struct HttpFetchOptions {
    std::string url;
    std::string method = "GET";
    std::string headers;  // extra "Name: value\r\n" lines
    std::vector<uint8_t> body;
    int32_t connectTimeoutMs = 10000;
    int32_t idleTimeoutMs = 30000;  // longest silence while the answer arrives
    // However the bytes trickle in, a request ends: at the deadline (connect to last byte), or
    // once it has moved fewer than lowSpeedBytesPerSecond for lowSpeedSeconds in a row (0 for
    // no such floor).
    int32_t deadlineMs = 300000;
    int32_t lowSpeedBytesPerSecond = 1024;
    int32_t lowSpeedSeconds = 30;
    int32_t maxRedirects = 5;
    // A PEM file of more authorities to trust beside the system's (never instead of them);
    // empty for the system's alone. Only a regular file of at most 1 MiB is used; any other is
    // named on the console and the system's store alone is trusted.
    std::string extraAuthorities;
    // When set, the body goes here as it arrives instead of into the result's data; false
    // ends the fetch with a failure.
    std::function<bool(const uint8_t* bytes, size_t size)> sink;
};

struct HttpFetchResult {
    bool ok = false;       // an answer arrived and was read whole
    int32_t status = 0;    // the HTTP status code, 0 when none came
    std::string headers;   // the header block as received, the status line first
    std::vector<uint8_t> data;
    std::string error;     // why it failed
    std::string finalUrl;  // after redirects
};

// Fetches on the calling thread; cancel (may be null) ends it early with a failure.
// progress (may be null) follows the body bytes received so far.
void Http_Fetch(const HttpFetchOptions& options, HttpFetchResult* out, const std::atomic<bool>* cancel = nullptr,
                std::atomic<int64_t>* progress = nullptr);

// Status of a record whose worker could not be started.
enum HttpStartFailure : int32_t { HTTP_NO_WORKER_POST = 8, HTTP_NO_WORKER_GET = 9, HTTP_NO_WORKER_REQUEST = 10 };

// The record of a request: the record fields carry the HTTP status (httpStatus), the body
// (result, bytesReceived, NUL after it) and the address (text); these carry the rest.
struct HttpRequestRecord : HTTP_REQ_CONTEXT {
    using HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT;
    bool failed = false;
    std::string responseHeaders;
    std::string error;
    int32_t jobId = -1;
};

// Start a request on a worker thread; the build callback runs on the main thread in the
// dispatch after the answer is in (request is an HttpRequestRecord), then the free callback.
HTTP_REQ_CONTEXT* Http_Get(const char* url, int32_t ignored, AsyncBuildCallback build, AsyncFreeCallback free,
                           void* userData);
HTTP_REQ_CONTEXT* Http_Post(const char* url, const char* body, AsyncBuildCallback build, AsyncFreeCallback free,
                            void* userData);
HTTP_REQ_CONTEXT* Http_Request(const char* url, const char* method, const char* headers, const void* body,
                               AsyncBuildCallback build, AsyncFreeCallback free, void* userData, int32_t bodyLength,
                               int32_t flag);
// Cancels every running fetch and waits for the workers (game end).
void Http_Shutdown();
// The environment variable naming a PEM file of authorities the requests trust beside the
// system's store (a local server's own certificate); it can only add trust.
constexpr const char* kHttpExtraAuthoritiesVariable = "TOLVANE_HTTP_EXTRA_CA";

// The http_* built-ins in the file family's order.
void Http_RegisterFunctions();
