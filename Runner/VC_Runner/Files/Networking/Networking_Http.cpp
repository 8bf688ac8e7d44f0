#include "Networking_Http.h"

#include <cstdlib>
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
#include "LoadSave.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"
#include "Networking_HttpHeaders.h"

namespace {

constexpr int32_t kResultBufferSize = 128 * 1024;
constexpr int32_t kEventHttp = 62;

// ---- Workers ------------------------------------------------------------------------------

struct HttpJob {
    HttpFetchOptions options;
    std::string savePath;  // a download's file, resolved into the save area; empty for none
    bool download = false;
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
    // Every failure says why on the run console, once, with the address it was for; the game's
    // event carries only its status.
    if (record->failed) {
        const std::string url = record->text ? record->text : "";
        const bool named = url.empty() || r.error.find(url) != std::string::npos;
        g_ErrorConsole->Output("HttpError:%s%s%s%s\n", r.error.c_str(), named ? "" : " (", named ? "" : url.c_str(),
                               named ? "" : ")");
    }
    job.reset();
    ReapFinished();
    Async_SetStatus(record, ASYNC_COMPLETE);
}

// A download streams into the one writer of whole files: the file takes its new content only
// when the body arrived whole, was written out and is the server's answer rather than its error
// page (a 4xx or 5xx status); otherwise what was there stays.
void RunJob(HttpJob* job) {
    if (!job->download) {
        Http_Fetch(job->options, &job->result, &job->cancel, &job->received);
        return;
    }
    LoadSaveWriter writer(job->savePath.c_str());
    if (writer.Status() != FileWriteStatus::Ok) {
        job->result.error = std::string("unable to store the answer: ") + LoadSave_WriteStatusText(writer.Status());
        return;
    }
    job->options.sink = [&writer](const uint8_t* bytes, size_t size) { return writer.Write(bytes, size); };
    Http_Fetch(job->options, &job->result, &job->cancel, &job->received);
    if (!job->result.ok) return;
    if (job->result.status >= 400) {
        job->result.ok = false;
        job->result.error = "the server answered with status " + std::to_string(job->result.status);
        return;
    }
    if (const FileWriteStatus status = writer.Commit(); status != FileWriteStatus::Ok) {
        job->result.ok = false;
        job->result.error = std::string("unable to store the answer: ") + LoadSave_WriteStatusText(status);
    }
}

HTTP_REQ_CONTEXT* Start(HttpFetchOptions options, AsyncBuildCallback build, AsyncFreeCallback free, void* userData,
                        int32_t noWorkerStatus, const char* savePath = nullptr) {
    ReapFinished();
    auto* record = new HttpRequestRecord(options.url.c_str(), kResultBufferSize, build, free, userData, true);
    auto job = std::make_shared<HttpJob>();
    // Read here on the calling thread, never on a worker while a test changes it.
    if (options.extraAuthorities.empty())
        if (const char* extra = std::getenv(kHttpExtraAuthoritiesVariable)) options.extraAuthorities = extra;
    job->options = std::move(options);
    job->download = savePath != nullptr;
    if (savePath) job->savePath = savePath;
    int32_t jobId;
    {
        std::lock_guard<std::mutex> lock(s_workersLock);
        jobId = s_nextJobId++;
        try {
            std::thread thread([job] {
                RunJob(job.get());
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
    // A download's body went to its file (the worker wrote it); the event names the file.
    if (!request->saveTo.empty() && !failed) result = request->saveTo;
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
    if (request->saveTo.empty()) {
        ReturnId(result, Http_Get(url ? url : "", 0, BuildEvent, FreeEvent, request));
        return;
    }
    // Resolution gives an empty path when the name is refused (outside the save area, too long);
    // the download then fails without fetching.
    char path[2048];
    if (LoadSave_ResolveSavePath(path, sizeof(path), request->saveTo.c_str()) != 0) path[0] = 0;
    HttpFetchOptions options;
    options.url = url ? url : "";
    ReturnId(result, Start(std::move(options), BuildEvent, FreeEvent, request, HTTP_NO_WORKER_GET, path));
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
