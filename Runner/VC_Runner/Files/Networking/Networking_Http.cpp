#include "Networking_Http.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "Code_Args.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_DS.h"
#include "Function_DS_Json.h"
#include "LoadSave.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"

bool g_HttpErrorReport = false;

namespace {

constexpr int32_t kResultBufferSize = 128 * 1024;
// One answer stays within a few hundred MB: the body (its buffer may double while it grows), the
// record's copy and the event's text. Headers and trailers are bounded in bytes and in lines.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxHeaderLines = 256;
constexpr size_t kMaxChunkLineBytes = 4096;  // a chunk's size and its extensions
constexpr size_t kMaxBodyBytes = size_t(64) << 20;
constexpr int32_t kEventHttp = 62;
const char* const kAgent = "Tolvane HTTP";

using Clock = std::chrono::steady_clock;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// Waits in short slices so a cancel is seen quickly. 1 ready, 0 timed out or cancelled, -1 error.
int WaitFor(int fd, short events, int32_t timeoutMs, const std::atomic<bool>* cancel) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Cancelled(cancel)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return 0;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(left < 100 ? left : 100));
        if (r < 0 && errno != EINTR) return -1;
        if (r > 0) return 1;
    }
    return 0;
}

int Connect(const std::string& host, int32_t port, int32_t timeoutMs, const std::atomic<bool>* cancel,
            std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
        *error = "unable to resolve " + host;
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = list; a && fd < 0 && !Cancelled(cancel); a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            int soError = ETIMEDOUT;
            if (WaitFor(fd, POLLOUT, timeoutMs, cancel) == 1) {
                socklen_t len = sizeof(soError);
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            }
            r = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (r < 0) {
            *error = std::string("unable to connect: ") + std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(list);
    if (fd >= 0) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    return fd;
}

bool SendAll(int fd, const char* data, size_t size, const HttpFetchOptions& options, const std::atomic<bool>* cancel) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (WaitFor(fd, POLLOUT, options.idleTimeoutMs, cancel) != 1) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The value of a header in a header block, case-insensitively; empty when absent.
std::string HeaderValue(const std::string& block, const char* name) {
    const size_t nameLength = std::strlen(name);
    size_t pos = block.find("\r\n");
    while (pos != std::string::npos && pos + 2 < block.size()) {
        const size_t start = pos + 2;
        const size_t end = block.find("\r\n", start);
        const std::string line = block.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.size() > nameLength && line[nameLength] == ':' && strncasecmp(line.c_str(), name, nameLength) == 0) {
            size_t v = nameLength + 1;
            while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
            return line.substr(v);
        }
        pos = end;
    }
    return {};
}

// Reads a chunked body as it arrives: each chunk's size line, its data and the trailer lines
// after the last one, so an oversized chunk, an endless line or endless trailers are refused as
// soon as they pass a cap instead of being read to the end.
class ChunkReader {
public:
    bool Done() const { return m_state == State::Done; }
    // Takes the next bytes of the body; false with the reason when the answer breaks a rule.
    bool Feed(const uint8_t* data, size_t size, std::vector<uint8_t>* body, std::string* error) {
        m_pending.insert(m_pending.end(), data, data + size);
        size_t at = 0;
        bool ok = true;
        while (ok && m_state != State::Done && at < m_pending.size()) {
            const size_t available = m_pending.size() - at;
            if (m_state == State::Data) {
                const size_t take = std::min(m_left, available);
                body->insert(body->end(), m_pending.begin() + long(at), m_pending.begin() + long(at + take));
                at += take;
                m_left -= take;
                if (m_left == 0) m_state = State::DataEnd;
                continue;
            }
            if (m_state == State::DataEnd) {
                if (available < 2) break;
                ok = Fail(m_pending[at] == '\r' && m_pending[at + 1] == '\n', "malformed chunk", error);
                at += 2;
                m_state = State::Size;
                continue;
            }
            const uint8_t* begin = m_pending.data() + at;
            const auto* end = static_cast<const uint8_t*>(memmem(begin, available, "\r\n", 2));
            if (!end) {
                ok = Fail(available <= (m_state == State::Size ? kMaxChunkLineBytes : kMaxHeaderBytes),
                          m_state == State::Size ? "chunk line too long" : "trailers too large", error);
                break;
            }
            const size_t length = size_t(end - begin);
            at += length + 2;
            ok = m_state == State::Size ? SizeLine(begin, length, body->size(), error) : TrailerLine(length, error);
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + long(std::min(at, m_pending.size())));
        return ok;
    }

private:
    enum class State { Size, Data, DataEnd, Trailers, Done };
    static bool Fail(bool fine, const char* reason, std::string* error) {
        if (!fine) *error = reason;
        return fine;
    }
    bool SizeLine(const uint8_t* line, size_t length, size_t bodySize, std::string* error) {
        size_t size = 0, digits = 0;
        for (; digits < length; ++digits) {
            const int c = line[digits];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) break;  // chunk extensions follow
            size = size * 16 + size_t(v);
            if (size > kMaxBodyBytes - bodySize) return Fail(false, "answer too large", error);
        }
        if (digits == 0) return Fail(false, "malformed chunk size", error);
        m_left = size;
        m_state = size == 0 ? State::Trailers : State::Data;
        return true;
    }
    bool TrailerLine(size_t length, std::string* error) {
        if (length == 0) {
            m_state = State::Done;
            return true;
        }
        m_trailerBytes += length + 2;
        return Fail(++m_trailerLines <= kMaxHeaderLines && m_trailerBytes <= kMaxHeaderBytes, "trailers too large", error);
    }
    State m_state = State::Size;
    std::vector<uint8_t> m_pending;  // bytes not taken yet: a part of a line at most
    size_t m_left = 0;                // of the current chunk's data
    size_t m_trailerLines = 0, m_trailerBytes = 0;
};

size_t CountLines(const std::string& block) {
    size_t lines = 0;
    for (size_t at = block.find("\r\n"); at != std::string::npos; at = block.find("\r\n", at + 2)) ++lines;
    return lines;
}

// One exchange without redirects.
void FetchOnce(const HttpFetchOptions& options, const std::string& url, HttpFetchResult* out, const std::atomic<bool>* cancel,
               std::atomic<int64_t>* progress) {
    std::string host, path;
    int32_t port = 80;
    if (!Http_SplitUrl(url, &host, &port, &path)) {
        out->error = "unsupported address " + url;
        return;
    }
    const int fd = Connect(host, port, options.connectTimeoutMs, cancel, &out->error);
    if (fd < 0) return;
    const bool literal6 = host.find(':') != std::string::npos;
    std::string head = options.method + " " + path + " HTTP/1.1\r\nHost: " + (literal6 ? "[" + host + "]" : host);
    if (port != 80) head += ":" + std::to_string(port);
    head += "\r\nUser-Agent: ";
    head += kAgent;
    head += "\r\nConnection: close\r\nAccept-Encoding: identity\r\n";
    head += options.headers;
    if (!options.body.empty() || options.method == "POST" || options.method == "PUT")
        if (HeaderValue("\r\n" + options.headers, "Content-Length").empty())
            head += "Content-Length: " + std::to_string(options.body.size()) + "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size(), options, cancel) ||
        !SendAll(fd, reinterpret_cast<const char*>(options.body.data()), options.body.size(), options, cancel)) {
        out->error = "unable to send the request";
        ::close(fd);
        return;
    }
    std::vector<uint8_t> raw;  // the head until it is whole, then the body
    size_t headerEnd = std::string::npos;
    int64_t contentLength = -1;
    bool chunked = false;
    ChunkReader chunks;
    bool complete = false;
    uint8_t buffer[16384];
    for (;;) {
        if (WaitFor(fd, POLLIN, options.idleTimeoutMs, cancel) != 1) {
            out->error = Cancelled(cancel) ? "cancelled" : "timed out";
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            out->error = std::string("receive failed: ") + std::strerror(errno);
            break;
        }
        if (n == 0) {
            // The end of the stream ends a body without a length; a short or unfinished one fails.
            complete = headerEnd != std::string::npos && !chunked && contentLength < 0;
            if (!complete && out->error.empty()) out->error = "connection closed early";
            break;
        }
        std::vector<uint8_t> rest;  // body bytes that came with the end of the head
        const uint8_t* fresh = buffer;
        size_t freshSize = size_t(n);
        if (headerEnd == std::string::npos) {
            raw.insert(raw.end(), buffer, buffer + n);
            const char* start = reinterpret_cast<const char*>(raw.data());
            const char* found = static_cast<const char*>(memmem(start, raw.size(), "\r\n\r\n", 4));
            if (!found || size_t(found - start) + 4 > kMaxHeaderBytes) {
                if (raw.size() > kMaxHeaderBytes) {
                    out->error = "header too large";
                    break;
                }
                continue;
            }
            headerEnd = size_t(found - start) + 4;
            out->headers.assign(start, headerEnd - 2);
            int major = 0, minor = 0, status = 0;
            if (std::sscanf(out->headers.c_str(), "HTTP/%d.%d %d", &major, &minor, &status) != 3 || status < 100 ||
                status > 999) {
                out->error = "malformed status line";
                break;
            }
            if (CountLines(out->headers) > kMaxHeaderLines) {
                out->error = "too many header lines";
                break;
            }
            out->status = status;
            chunked = strcasestr(HeaderValue(out->headers, "Transfer-Encoding").c_str(), "chunked") != nullptr;
            const std::string length = HeaderValue(out->headers, "Content-Length");
            if (!chunked && !length.empty()) {
                char* endPtr = nullptr;
                const long long v = std::strtoll(length.c_str(), &endPtr, 10);
                if (v < 0 || size_t(v) > kMaxBodyBytes || endPtr == length.c_str()) {
                    out->error = v > 0 && size_t(v) > kMaxBodyBytes ? "answer too large" : "bad content length";
                    break;
                }
                contentLength = v;
            }
            if (options.method == "HEAD" || status == 204 || status == 304 || (status >= 100 && status < 200)) {
                contentLength = 0;
                chunked = false;
            }
            rest.assign(raw.begin() + long(headerEnd), raw.end());
            raw.clear();
            raw.shrink_to_fit();
            if (contentLength > 0) raw.reserve(size_t(contentLength));
            fresh = rest.data();
            freshSize = rest.size();
        }
        if (chunked) {
            if (!chunks.Feed(fresh, freshSize, &raw, &out->error)) break;
            complete = chunks.Done();
        } else {
            raw.insert(raw.end(), fresh, fresh + freshSize);
            if (raw.size() > kMaxBodyBytes && contentLength < 0) {
                out->error = "answer too large";
                break;
            }
            if (contentLength >= 0 && int64_t(raw.size()) >= contentLength) {
                raw.resize(size_t(contentLength));
                complete = true;
            }
        }
        if (progress) progress->store(int64_t(raw.size()));
        if (complete) break;
    }
    ::close(fd);
    if (headerEnd == std::string::npos) raw.clear();
    out->data = std::move(raw);
    out->ok = complete;
    if (complete) out->error.clear();
}

// ---- Workers ------------------------------------------------------------------------------

struct HttpJob {
    HttpFetchOptions options;
    HttpFetchResult result;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> received{0};
};

struct Worker {
    int32_t id;
    std::shared_ptr<HttpJob> job;
    std::thread thread;
};

std::mutex s_workersLock;
std::vector<Worker> s_workers;  // under s_workersLock
int32_t s_nextJobId = 0;

// Joins and drops the finished workers whose record is gone or which the caller names.
void ReapFinished() {
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> lock(s_workersLock);
        for (size_t i = 0; i < s_workers.size();) {
            if (s_workers[i].job->done && s_workers[i].job.use_count() == 1) {
                finished.push_back(std::move(s_workers[i].thread));
                s_workers.erase(s_workers.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
    for (auto& t : finished) t.join();
}

// The record keeps the job alive until its answer is copied over.
struct RecordJobs {
    std::mutex lock;
    std::vector<std::pair<int32_t, std::shared_ptr<HttpJob>>> byRecord;
};
RecordJobs& Jobs() {
    static RecordJobs jobs;
    return jobs;
}

std::shared_ptr<HttpJob> TakeJob(int32_t jobId, bool onlyDone) {
    std::lock_guard<std::mutex> lock(Jobs().lock);
    for (size_t i = 0; i < Jobs().byRecord.size(); ++i) {
        auto& entry = Jobs().byRecord[i];
        if (entry.first != jobId) continue;
        if (onlyDone && !entry.second->done) return nullptr;
        std::shared_ptr<HttpJob> job = entry.second;
        Jobs().byRecord.erase(Jobs().byRecord.begin() + long(i));
        return job;
    }
    return nullptr;
}

// Main thread: copies a finished answer into the record and marks it complete.
void PollRecord(HTTP_REQ_CONTEXT* base) {
    auto* record = static_cast<HttpRequestRecord*>(base);
    {
        std::lock_guard<std::mutex> lock(Jobs().lock);
        for (auto& entry : Jobs().byRecord)
            if (entry.first == record->jobId) record->bytesReceived = int32_t(entry.second->received.load());
    }
    std::shared_ptr<HttpJob> job = TakeJob(record->jobId, true);
    if (!job) return;
    HttpFetchResult& r = job->result;
    record->failed = !r.ok;
    record->httpStatus = r.status;
    record->responseHeaders = r.headers;
    record->error = r.error;
    const size_t size = r.data.size();
    if (int64_t(size) + 1 > record->resultSize) {
        if (record->result) MemoryManager_Free(record->result);
        record->result = static_cast<uint8_t*>(MemoryManager_Alloc(size + 1, __FILE__, __LINE__, false));
        record->resultSize = int32_t(size + 1);
    }
    if (size) std::memcpy(record->result, r.data.data(), size);
    record->result[size] = 0;
    record->bytesReceived = int32_t(size);
    record->contentLength = int32_t(size);
    if (!r.headers.empty()) {
        std::string copy = r.headers;
        Http_ParseHeadersIntoMap(record->map, copy.data());
    }
    if (record->failed && g_HttpErrorReport) g_ErrorConsole->Output("HttpError:%s\n", r.error.c_str());
    job.reset();
    ReapFinished();
    Async_SetStatus(record, ASYNC_COMPLETE);
}

HTTP_REQ_CONTEXT* Start(HttpFetchOptions options, AsyncBuildCallback build, AsyncFreeCallback free, void* userData,
                        int32_t noWorkerStatus) {
    ReapFinished();
    auto* record = new HttpRequestRecord(options.url.c_str(), kResultBufferSize, build, free, userData, true);
    auto job = std::make_shared<HttpJob>();
    job->options = std::move(options);
    int32_t jobId;
    {
        std::lock_guard<std::mutex> lock(s_workersLock);
        jobId = s_nextJobId++;
        try {
            std::thread thread([job] {
                Http_Fetch(job->options, &job->result, &job->cancel, &job->received);
                job->done = true;
            });
            s_workers.push_back({jobId, job, std::move(thread)});
        } catch (const std::system_error&) {
            Async_SetStatus(record, noWorkerStatus);
            return record;
        }
    }
    {
        std::lock_guard<std::mutex> lock(Jobs().lock);
        Jobs().byRecord.emplace_back(jobId, job);
    }
    record->jobId = jobId;
    {
        MutexScope http(Async_Lock());
        record->pollCallback = PollRecord;
    }
    return record;
}

// ---- Built-ins ----------------------------------------------------------------------------

std::string s_crossOrigin;

struct BuiltinRequest {
    std::string saveTo;  // http_get_file: the file the body goes to
    int32_t headersMap = -1;
};

int32_t BuildEvent(HTTP_REQ_CONTEXT* base, void* userData, int32_t* map) {
    auto* record = static_cast<HttpRequestRecord*>(base);
    auto* request = static_cast<BuiltinRequest*>(userData);
    const int32_t m = record->map;
    // The answer's headers have a map of their own so no header name can shadow a key here.
    {
        DsLockScope ds;
        request->headersMap = g_DsMaps.Insert(new CDS_Map(256));
    }
    std::string copy = record->responseHeaders;
    Http_ParseHeadersIntoMap(request->headersMap, copy.data());
    DS_Map_ClearByIndex(m);
    bool failed = record->failed;
    std::string result(reinterpret_cast<const char*>(record->result ? record->result : reinterpret_cast<const uint8_t*>("")));
    if (!request->saveTo.empty() && !failed) {
        char path[2048];
        // Resolution gives an empty path when the name is refused (outside the save area, too long).
        const bool resolved = LoadSave_ResolveSavePath(path, sizeof(path), request->saveTo.c_str()) == 0 && path[0];
        failed = !resolved || LoadSave_WriteWhole(path, record->result, size_t(std::max(record->bytesReceived, 0))) !=
                                  FileWriteStatus::Ok;
        result = failed ? std::string() : request->saveTo;
    }
    DS_Map_AddNumber(m, "id", record->id);
    DS_Map_AddNumber(m, "status", failed ? -1 : 0);
    DS_Map_AddString(m, "result", result.c_str());
    DS_Map_AddString(m, "url", record->text ? record->text : "");
    DS_Map_AddNumber(m, "http_status", record->httpStatus);
    DS_Map_AddNumber(m, "response_headers", request->headersMap);
    *map = m;
    return kEventHttp;
}

void FreeEvent(HTTP_REQ_CONTEXT* record) {
    auto* request = static_cast<BuiltinRequest*>(record->userData);
    if (!request) return;
    if (request->headersMap >= 0 && DS_Map_GetByIndex(request->headersMap)) DS_Map_DestroyByIndex(request->headersMap);
    delete request;
    record->userData = nullptr;
}

void ReturnId(RValue& result, HTTP_REQ_CONTEXT* record) { RValue_SetReal(&result, record ? record->id : -1); }

void F_HttpPostString(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* url = Arg_GetString(args, 0);
    const char* body = Arg_GetString(args, 1);
    ReturnId(result, Http_Post(url ? url : "", body ? body : "", BuildEvent, FreeEvent, new BuiltinRequest));
}

void F_HttpGet(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* url = Arg_GetString(args, 0);
    ReturnId(result, Http_Get(url ? url : "", 0, BuildEvent, FreeEvent, new BuiltinRequest));
}

void F_HttpGetFile(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* url = Arg_GetString(args, 0);
    const char* file = Arg_GetString(args, 1);
    auto* request = new BuiltinRequest;
    request->saveTo = file ? file : "";
    ReturnId(result, Http_Get(url ? url : "", 0, BuildEvent, FreeEvent, request));
}

void F_HttpRequest(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* url = Arg_GetString(args, 0);
    const char* method = Arg_GetString(args, 1);
    int32_t contentLength = -1;
    char* headers = Http_BuildHeaderText(Arg_GetInt32(args, 2), &contentLength, nullptr);
    const char* body = RValue_Kind(&args[3]) == KIND_STRING ? Arg_GetString(args, 3) : "";
    int32_t length = int32_t(std::strlen(body ? body : ""));
    if (contentLength >= 0 && contentLength < length) length = contentLength;
    ReturnId(result, Http_Request(url ? url : "", method && *method ? method : "GET", headers, body, BuildEvent,
                                  FreeEvent, new BuiltinRequest, length, 0));
    MemoryManager_Free(headers);
}

void F_HttpGetRequestCrossOrigin(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetString(&result, s_crossOrigin.c_str());
}

void F_HttpSetRequestCrossOrigin(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* text = Arg_GetString(args, 0);
    s_crossOrigin = text ? text : "";
    RValue_SetReal(&result, 0);
}

}  // namespace

bool Http_SplitUrl(const std::string& url, std::string* host, int32_t* port, std::string* path) {
    if (url.size() < 8 || strncasecmp(url.c_str(), "http://", 7) != 0) return false;
    const size_t hostStart = 7;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    std::string authority = url.substr(hostStart, hostEnd - hostStart);
    if (authority.find('@') != std::string::npos) authority = authority.substr(authority.rfind('@') + 1);
    *port = 80;
    std::string name = authority;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        name = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            authority = authority.substr(close + 1);
        } else {
            authority.clear();
        }
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) authority = authority.substr(colon);
    } else {
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) {
            name = authority.substr(0, colon);
            authority = authority.substr(colon);
        } else {
            authority.clear();
        }
    }
    if (!authority.empty()) {
        char* end = nullptr;
        const long p = std::strtol(authority.c_str() + 1, &end, 10);
        if (end == authority.c_str() + 1 || *end || p <= 0 || p > 65535) return false;
        *port = int32_t(p);
    }
    if (name.empty()) return false;
    *host = name;
    *path = hostEnd < url.size() && url[hostEnd] == '/' ? url.substr(hostEnd) : "/" + url.substr(hostEnd);
    const size_t hash = path->find('#');
    if (hash != std::string::npos) path->resize(hash);
    for (char c : *path)
        if (c == ' ' || c == '\r' || c == '\n') return false;
    return true;
}

void Http_Fetch(const HttpFetchOptions& options, HttpFetchResult* out, const std::atomic<bool>* cancel,
                std::atomic<int64_t>* progress) {
    std::string url = options.url;
    for (int32_t hop = 0;; ++hop) {
        *out = HttpFetchResult{};
        out->finalUrl = url;
        FetchOnce(options, url, out, cancel, progress);
        const bool redirect = out->ok && (out->status == 301 || out->status == 302 || out->status == 303 ||
                                          out->status == 307 || out->status == 308);
        if (!redirect || hop >= options.maxRedirects) return;
        std::string location = HeaderValue(out->headers, "Location");
        if (location.empty()) return;
        if (location[0] == '/') {
            std::string host, path;
            int32_t port = 80;
            Http_SplitUrl(url, &host, &port, &path);
            // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on a literal + string.
            std::string absolute = "http://" + host;
            if (port != 80) absolute.append(":").append(std::to_string(port));
            location = absolute.append(location);
        }
        url = location;
    }
}

HTTP_REQ_CONTEXT* Http_Get(const char* url, int32_t, AsyncBuildCallback build, AsyncFreeCallback free, void* userData) {
    HttpFetchOptions options;
    options.url = url ? url : "";
    return Start(std::move(options), build, free, userData, HTTP_NO_WORKER_GET);
}

HTTP_REQ_CONTEXT* Http_Post(const char* url, const char* body, AsyncBuildCallback build, AsyncFreeCallback free,
                            void* userData) {
    HttpFetchOptions options;
    options.url = url ? url : "";
    options.method = "POST";
    options.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    if (body) options.body.assign(body, body + std::strlen(body));
    return Start(std::move(options), build, free, userData, HTTP_NO_WORKER_POST);
}

HTTP_REQ_CONTEXT* Http_Request(const char* url, const char* method, const char* headers, const void* body,
                               AsyncBuildCallback build, AsyncFreeCallback free, void* userData, int32_t bodyLength,
                               int32_t) {
    HttpFetchOptions options;
    options.url = url ? url : "";
    options.method = method && *method ? method : "GET";
    // A method is one token: anything else would let the text rewrite the request.
    for (char c : options.method)
        if (c <= ' ' || c == 0x7F) options.url.clear();
    if (headers) options.headers = headers;
    if (!options.headers.empty() && options.headers.size() >= 2 && options.headers.compare(options.headers.size() - 2, 2, "\r\n") != 0)
        options.headers += "\r\n";
    if (body && bodyLength > 0) options.body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + bodyLength);
    return Start(std::move(options), build, free, userData, HTTP_NO_WORKER_REQUEST);
}

void Http_Shutdown() {
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(s_workersLock);
        workers.swap(s_workers);
    }
    for (auto& w : workers) w.job->cancel = true;
    for (auto& w : workers) w.thread.join();
    std::lock_guard<std::mutex> lock(Jobs().lock);
    Jobs().byRecord.clear();
}

// The file family's order: post, get, get to file, request, then the cross-origin pair.
void Http_RegisterFunctions() {
    Function_Add("http_post_string", F_HttpPostString, 2, true);
    Function_Add("http_get", F_HttpGet, 1, true);
    Function_Add("http_get_file", F_HttpGetFile, 2, true);
    Function_Add("http_request", F_HttpRequest, 4, true);
    Function_Add("http_get_request_crossorigin", F_HttpGetRequestCrossOrigin, 0, true);
    Function_Add("http_set_request_crossorigin", F_HttpSetRequestCrossOrigin, 1, true);
}
