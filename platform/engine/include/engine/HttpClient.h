#pragma once
// HTTP over libcurl on a worker thread. send() only queues; the response (or a null one when
// the client is torn down) reaches the callback on the main thread on a later frame, through
// the scheduler's main-thread queue. Non-2xx statuses and transport errors are failures with
// their error text ("HTTP <code>" for a status; libcurl's message for a transport error).
// Only http and https URLs are fetched; any other scheme fails as a transport error.
// Default time-outs: 10 s to connect, 30 s in all (settable; applied to requests started
// afterwards). One worker runs the requests one at a time, in the order sent. The client
// retains a request from send() until its callback has run; a request must not be changed
// after it was sent. Main thread only, except where noted. The worker hands replies to the
// director's scheduler, so tear the client down (destroyInstance) before Director::reset().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE_ };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;
    HttpRequest() = default;
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestType(Type t) { _type = t; }
    Type getRequestType() const { return _type; }
    void setRequestData(const char* data, size_t len) { _data.assign(data, data + len); }
    const std::vector<char>& getRequestData() const { return _data; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setResponseCallback(const Callback& cb) { _callback = cb; }
    const Callback& getCallback() const { return _callback; }

private:
    std::string _url;
    Type _type = Type::GET;
    std::vector<char> _data;
    std::string _tag;
    std::vector<std::string> _headers;
    Callback _callback;
};

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;
    HttpRequest* getHttpRequest() const { return _request; }
    bool isSucceed() const { return _succeed; }
    long getResponseCode() const { return _code; }
    std::vector<char>* getResponseData() { return &_body; }
    const std::vector<char>& getResponseDataRef() const { return _body; }
    std::string getResponseDataString() const { return std::string(_body.begin(), _body.end()); }
    const std::string& getErrorBuffer() const { return _error; }

    void setSucceed(bool s) { _succeed = s; }
    void setResponseCode(long c) { _code = c; }
    void setResponseData(const std::vector<char>& body) { _body = body; }
    void setErrorBuffer(const std::string& e) { _error = e; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    long _code = 0;
    std::vector<char> _body;
    std::string _error;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Aborts a transfer in flight and joins the worker; every request whose reply was not
    // delivered yet gets its callback with a null response inside this call. No callback of
    // this client runs after it returns (replies already queued for the next frame are dropped).
    static void destroyInstance();
    void send(HttpRequest* request);
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);  // whole-transfer time-out
    int getTimeoutForRead() const;
    size_t pendingCount() const;  // queued or in flight, reply not yet delivered (any thread)

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
