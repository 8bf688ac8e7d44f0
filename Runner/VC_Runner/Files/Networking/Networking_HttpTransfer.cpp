// The one fetch of the HTTP requests, on the system's transfer library: it speaks the protocol
// (redirects, chunked and compressed bodies, TLS); this file sets the rules a game's request
// keeps (schemes, caps, timeouts, trust) and turns the outcome into a result.
#include <curl/curl.h>
#include <strings.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>

#include "Console.h"
#include "LateLibraries.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Networking_Http.h"

// In transfer, a call of the transfer library goes through the pointer of its name, set when the
// first request starts: a game that makes none does not load the library and what it brings in.
namespace transfer {
namespace {

#define TRANSFER_CALLS(X)                                                                                  \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo)   \
    X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle)                \
    X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_poll)           \
    X(curl_slist_append) X(curl_slist_free_all)
#define TRANSFER_DEFINE(call) decltype(&::call) call = nullptr;
TRANSFER_CALLS(TRANSFER_DEFINE)
#undef TRANSFER_DEFINE

// False with the reason when the library or one of its calls is not there.
bool LoadTransferCalls(std::string* why) {
    static LateLoad load;
    return load.Load(
        [](std::string* reason) {
#define TRANSFER_ENTRY(call) LateCall{0, #call},
            constexpr LateCall kCalls[] = {TRANSFER_CALLS(TRANSFER_ENTRY)};
#undef TRANSFER_ENTRY
            const char* const files[] = {TOLVANE_TRANSFER_LIBRARY};
            std::vector<void*> found;
            if (!LateLibraries_Resolve("transfer library", files, kCalls, &found, reason)) return false;
            size_t next = 0;
#define TRANSFER_SET(call) call = reinterpret_cast<decltype(call)>(found[next++]);
            TRANSFER_CALLS(TRANSFER_SET)
#undef TRANSFER_SET
            curl_global_init(CURL_GLOBAL_DEFAULT);
            return true;
        },
        why);
}

// One answer stays within a few hundred MB: the body (its buffer may double while it grows), the
// record's copy and the event's text. Headers and trailers are bounded in bytes and in lines.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxHeaderLines = 256;
constexpr size_t kMaxBodyBytes = size_t(64) << 20;
// A file of added authorities is a few certificates; the system's store is a few hundred.
constexpr size_t kMaxAddedAuthorityBytes = size_t(1) << 20;
constexpr size_t kMaxSystemAuthorityBytes = size_t(16) << 20;
constexpr long kPollSliceMs = 100;  // how soon a cancel or a silence is seen
const char* const kAgent = "Tarnix HTTP";

using Clock = std::chrono::steady_clock;

bool StartsWith(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// An address the fetch takes: an http or https scheme and no byte a request line cannot carry.
bool Acceptable(const std::string& url) {
    if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

bool HasHeader(const std::string& headers, const char* name) {
    const size_t length = std::strlen(name);
    for (size_t at = 0; at < headers.size();) {
        const size_t end = headers.find('\n', at);
        if (strncasecmp(headers.c_str() + at, name, length) == 0 && headers.size() > at + length &&
            (headers[at + length] == ':' || headers[at + length] == ';'))
            return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

// A PEM file whole, within the cap: a regular file only, opened without waiting, so that a pipe
// or a device named for it never holds the request up nor fills the memory. False with the reason.
bool ReadPemFile(const char* path, size_t cap, std::string* out, std::string* why) {
    size_t size = 0;
    FileReadStatus status = FileReadStatus::Ok;
    uint8_t* block = LoadSave_ReadFileLimited(path, cap, 1, &size, &status);
    if (!block) {
        *why = status == FileReadStatus::TooLarge ? "larger than " + std::to_string(cap >> 20) + " MiB"
                                                  : LoadSave_ReadStatusText(status);
        return false;
    }
    out->assign(reinterpret_cast<const char*>(block), size);
    MemoryManager_Free(block);
    if (out->empty()) *why = "the file is empty";
    return !out->empty();
}

// A file of authorities holds certificates in PEM text; one without a single one adds nothing.
bool HoldsPemCertificate(const std::string& text) { return text.find("-----BEGIN CERTIFICATE-----") != std::string::npos; }

struct Transfer {
    Transfer(const HttpFetchOptions* o, HttpFetchResult* r, std::atomic<int64_t>* p) : options(o), out(r), progress(p) {}
    const HttpFetchOptions* options;
    HttpFetchResult* out;
    std::atomic<int64_t>* progress;
    std::string reason;  // why a callback ended the transfer
    bool headDone = false;
    size_t headLines = 0, trailerLines = 0, trailerBytes = 0;
    size_t body = 0;
    curl_off_t down = 0, up = 0;
    Clock::time_point lastActivity = Clock::now();
};

// One header line at a time, CR LF included. A status line starts the head of a new answer (an
// interim one or the next after a redirect); lines after a head's end are a chunked body's
// trailers, which are bounded but kept out of the headers.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    t->lastActivity = Clock::now();
    if (line.substr(0, 5) == "HTTP/") {
        t->out->headers.clear();
        t->headDone = false;
        t->headLines = 0;
    }
    const bool blank = line == "\r\n" || line == "\n";
    if (t->headDone) {
        t->trailerBytes += line.size();
        if (++t->trailerLines > kMaxHeaderLines + 1 || t->trailerBytes > kMaxHeaderBytes) {
            t->reason = "trailers too large";
            return 0;
        }
        return line.size();
    }
    if (blank) {
        t->headDone = true;
        t->trailerLines = t->trailerBytes = 0;
        return line.size();
    }
    if (++t->headLines > kMaxHeaderLines) {
        t->reason = "too many header lines";
        return 0;
    }
    if (t->out->headers.size() + line.size() > kMaxHeaderBytes) {
        t->reason = "header too large";
        return 0;
    }
    t->out->headers.append(line);
    return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    t->lastActivity = Clock::now();
    if (bytes > kMaxBodyBytes - t->body) {
        t->reason = "answer too large";
        return 0;
    }
    const auto* from = reinterpret_cast<const uint8_t*>(data);
    if (t->options->sink) {
        if (!t->options->sink(from, bytes)) {
            t->reason = "unable to store the answer";
            return 0;
        }
    } else {
        t->out->data.insert(t->out->data.end(), from, from + bytes);
    }
    t->body += bytes;
    if (t->progress) t->progress->store(int64_t(t->body));
    return bytes;
}

// Bytes moving either way keep the transfer alive.
int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    if (down != t->down || up != t->up) t->lastActivity = Clock::now();
    t->down = down;
    t->up = up;
    return 0;
}

// The system's authorities and the added ones as one block: added trust never replaces the
// system's. Empty when nothing is added (the library then reads the system's store itself).
// An added file that cannot be used is named on the console; the request goes on without it.
std::string Authorities(CURL* easy, const std::string& extra) {
    if (extra.empty()) return {};
    std::string added, why;
    bool usable = ReadPemFile(extra.c_str(), kMaxAddedAuthorityBytes, &added, &why);
    if (usable && !HoldsPemCertificate(added)) {
        usable = false;
        why = "no PEM certificate in it";
    }
    if (!usable) {
        g_ErrorConsole->Output("%s=%s not used: %s; the system's certificate store alone is trusted\n",
                               kHttpExtraAuthoritiesVariable, extra.c_str(), why.c_str());
        return {};
    }
    char* system = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &system);
    std::string block;
    if (system) ReadPemFile(system, kMaxSystemAuthorityBytes, &block, &why);
    return block.append("\n").append(added);
}

std::string Describe(CURLcode code, const char* detail, const std::string& url) {
    const std::string more = detail && *detail ? std::string(": ") + detail : std::string();
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timed out" + more;  // which limit: the library's detail
        case CURLE_COULDNT_RESOLVE_HOST: return "unable to resolve the host" + more;
        case CURLE_COULDNT_CONNECT: return "unable to connect" + more;
        case CURLE_PEER_FAILED_VERIFICATION: return "certificate not trusted" + more;
        case CURLE_SSL_CONNECT_ERROR: return "secure connection failed" + more;
        case CURLE_FILESIZE_EXCEEDED: return "answer too large";
        case CURLE_PARTIAL_FILE: return "connection closed early";
        case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return "unsupported address " + url + more;
        default: return std::string(curl_easy_strerror(code)) + more;
    }
}

// The request as the options ask for it. The headers list is kept alive by the caller.
void Prepare(CURL* easy, const HttpFetchOptions& options, Transfer* t, curl_slist** headers, char* errors,
             std::string* authorities) {
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    // Header names as servers spell them, as the response map has always had them.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every coding the library decodes
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // straight to the server, as a game's fetch has been
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(options.deadlineMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, long(options.lowSpeedBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(options.lowSpeedSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    *authorities = Authorities(easy, options.extraAuthorities);
    if (!authorities->empty()) {
        curl_blob blob{authorities->data(), authorities->size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const std::string& method = options.method;
    const bool sendsBody = !options.body.empty() || method == "POST" || method == "PUT";
    if (method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (sendsBody) {
        static const char kNothing[] = "";
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(options.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         options.body.empty() ? kNothing : reinterpret_cast<const char*>(options.body.data()));
    }
    // A body makes the library's request a POST; any other method is named as given.
    if (method != "POST" && (sendsBody || (method != "GET" && method != "HEAD")))
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());

    for (size_t at = 0; at < options.headers.size();) {
        size_t end = options.headers.find('\n', at);
        if (end == std::string::npos) end = options.headers.size();
        std::string line = options.headers.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) *headers = curl_slist_append(*headers, line.c_str());
        at = end + 1;
    }
    // The body goes at once, and carries only the type the caller gave it.
    if (!HasHeader(options.headers, "Expect")) *headers = curl_slist_append(*headers, "Expect:");
    if (sendsBody && !HasHeader(options.headers, "Content-Type")) *headers = curl_slist_append(*headers, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, *headers);
}

void Fetch(const HttpFetchOptions& options, HttpFetchResult* out, const std::atomic<bool>* cancel,
           std::atomic<int64_t>* progress) {
    *out = HttpFetchResult{};
    out->finalUrl = options.url;
    if (!Acceptable(options.url)) {
        out->error = "unsupported address " + options.url;
        return;
    }
    if (!LoadTransferCalls(&out->error)) return;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        out->error = "unable to start the transfer";
        return;
    }
    Transfer t(&options, out, progress);
    curl_slist* headers = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    std::string authorities;
    Prepare(easy, options, &t, &headers, errors, &authorities);
    curl_multi_add_handle(multi, easy);

    // Driven here in short slices rather than in one blocking call, so that a cancel and a
    // silence longer than the idle time end the transfer within a slice.
    CURLcode code = CURLE_OK;
    bool finished = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            t.reason = "transfer failed";
            break;
        }
        int queued = 0;
        if (CURLMsg* message = curl_multi_info_read(multi, &queued); message && message->msg == CURLMSG_DONE) {
            code = message->data.result;
            finished = true;
            break;
        }
        if (cancel && cancel->load()) {
            t.reason = "cancelled";
            break;
        }
        if (Clock::now() - t.lastActivity > std::chrono::milliseconds(options.idleTimeoutMs)) {
            t.reason = "timed out";
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollSliceMs, nullptr);
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    out->status = int32_t(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) out->finalUrl = effective;
    out->ok = finished && code == CURLE_OK;
    if (!out->ok) out->error = !t.reason.empty() ? t.reason : Describe(code, errors, options.url);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
}

}  // namespace
}  // namespace transfer

void Http_Fetch(const HttpFetchOptions& options, HttpFetchResult* out, const std::atomic<bool>* cancel,
                std::atomic<int64_t>* progress) {
    transfer::Fetch(options, out, cancel, progress);
}
