#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request) _request->release();
}

namespace {

HttpClient* g_instance = nullptr;

// What the worker learns about one request; turned into an HttpResponse on the main thread,
// so that reference counts are only ever touched there.
struct Result {
    bool succeed = false;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

int abortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

// State shared with the functions queued on the scheduler, which may run after the client
// is gone (they then only drop their result).
struct HttpClient::Impl {
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<HttpRequest*> queue;
        std::unordered_multiset<HttpRequest*> undelivered;  // each holds the client's retain
        bool closed = false;
        std::atomic<bool> stopping{false};
        std::atomic<int> connectTimeout{10};
        std::atomic<int> totalTimeout{30};
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread worker;

    static Result perform(HttpRequest* request, Shared& shared);
    static void work(std::shared_ptr<Shared> shared);
};

Result HttpClient::Impl::perform(HttpRequest* request, Shared& shared) {
    Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot create a transfer";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Web requests only: a URL that names a local file or another scheme is refused.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(shared.connectTimeout.load()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(shared.totalTimeout.load()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &shared.stopping);

    const auto& data = request->getRequestData();
    switch (request->getRequestType()) {
        case HttpRequest::Type::GET: curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L); break;
        case HttpRequest::Type::POST: curl_easy_setopt(curl, CURLOPT_POST, 1L); break;
        case HttpRequest::Type::PUT: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT"); break;
        case HttpRequest::Type::DELETE_: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    }
    if (request->getRequestType() == HttpRequest::Type::POST || request->getRequestType() == HttpRequest::Type::PUT) {
        // The body goes as it is; libcurl labels it form-urlencoded unless a header says otherwise.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data());
    }
    curl_slist* headers = nullptr;
    for (const auto& h : request->getHeaders()) headers = curl_slist_append(headers, h.c_str());
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip for big bodies
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    if (code != CURLE_OK) {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (result.code < 200 || result.code > 299) {
        result.error = "HTTP " + std::to_string(result.code);
    } else {
        result.succeed = true;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

void HttpClient::Impl::work(std::shared_ptr<Shared> shared) {
    for (;;) {
        HttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->closed || !shared->queue.empty(); });
            if (shared->closed) return;
            request = shared->queue.front();
            shared->queue.pop_front();
        }
        Result result = perform(request, *shared);
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->closed) return;
        }
        // Delivered at the start of the next frame; by then the client may be gone.
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [shared, request, result = std::move(result)]() mutable {
                {
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    auto it = shared->undelivered.find(request);
                    if (shared->closed || it == shared->undelivered.end()) return;
                    shared->undelivered.erase(it);
                }
                auto* response = new HttpResponse(request);
                response->setSucceed(result.succeed);
                response->setResponseCode(result.code);
                response->setResponseData(result.body);
                response->setErrorBuffer(result.error);
                if (request->getCallback()) request->getCallback()(g_instance, response);
                response->release();
                request->release();
            });
    }
}

HttpClient* HttpClient::getInstance() {
    if (!g_instance) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = g_instance;
    g_instance = nullptr;  // a callback answered during the teardown no longer finds this client
    delete client;
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Director::getInstance();  // so the main thread is known before the worker asks
    _impl->worker = std::thread(&Impl::work, _impl->shared);
}

// Stops the worker (a transfer in flight is aborted), then answers every request whose reply
// was not delivered yet with a null response, here and now; no callback runs afterwards.
HttpClient::~HttpClient() {
    auto& shared = *_impl->shared;
    std::vector<HttpRequest*> unanswered;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.closed = true;
        shared.stopping = true;
        shared.queue.clear();
    }
    shared.wake.notify_all();
    if (_impl->worker.joinable()) _impl->worker.join();
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        unanswered.assign(shared.undelivered.begin(), shared.undelivered.end());
        shared.undelivered.clear();
    }
    for (HttpRequest* request : unanswered) {
        if (request->getCallback()) request->getCallback()(this, nullptr);
        request->release();
    }
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    {
        std::lock_guard<std::mutex> lock(_impl->shared->mutex);
        _impl->shared->queue.push_back(request);
        _impl->shared->undelivered.insert(request);
    }
    _impl->shared->wake.notify_one();
}

void HttpClient::setTimeoutForConnect(int seconds) { _impl->shared->connectTimeout = seconds; }
int HttpClient::getTimeoutForConnect() const { return _impl->shared->connectTimeout; }
void HttpClient::setTimeoutForRead(int seconds) { _impl->shared->totalTimeout = seconds; }
int HttpClient::getTimeoutForRead() const { return _impl->shared->totalTimeout; }

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(_impl->shared->mutex);
    return _impl->shared->undelivered.size();
}

}  // namespace engine
