#pragma once
// The download queue: at most two GET requests at a time, one request per address however many
// callers wait for it, and up to three immediate retries of a request whose data never arrived.
// The engine has no network layer, so requests go through a WebFetcher; the default one answers
// every request with "no network".
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/delegate_def.h"
#include "foundation/singleton_base.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

using HeaderMap = std::map<std::string, std::string>;
using calleeStr2Headers = Callee<HeaderMap(const std::string&)>;
using calleeStr2Bool = Callee<bool(const std::string&)>;

// One GET request in flight.
class WebRequest {
public:
    virtual ~WebRequest() = default;
    virtual bool isDone() const = 0;
    // The whole body arrived (an error text may still come with it).
    virtual bool dataArrived() const = 0;
    virtual const Bytes& data() const = 0;
    // Empty when the request went well.
    virtual std::string error() const = 0;
    virtual float progress() const = 0;
    virtual void dispose() {}
};

class WebFetcher {
public:
    virtual ~WebFetcher() = default;
    virtual std::shared_ptr<WebRequest> Get(const std::string& url, const HeaderMap& headers) = 0;
};

class ClusterLoader {
public:
    // Sets the address and starts a first attempt.
    void Load(const std::string& url);
    const std::string& url() const { return _strUrl; }
    // The downloaded bytes; empty unless the request finished without error.
    Bytes bytes() const;
    std::string text() const;
    float Progress() const;
    int errorCount() const { return _errorCnt; }

private:
    friend class LoaderCluster;
    void Start(bool retry);
    void NewRequest();
    bool Done() const;
    static eng::Routine Wait(ClusterLoader* self);
    void StopRoutine();

    std::string _strUrl;
    std::shared_ptr<WebRequest> _loader;
    int _errorCnt = 0;
    bool _loadFail = false;
    eng::RoutineId _routine = 0;
    eng::Handle<eng::Component> _routineHost;
};

class LoaderCluster : public SingletonBase<LoaderCluster> {
public:
    static constexpr int MAX_LODER_CNT = 2;
    static constexpr int MAX_ERROR = 3;

    static void Init(eng::Component* ticker, calleeStr2Headers calleeUrl2Headers = {},
                     calleeStr2Bool calleeRequireHeaders = {});
    // Where requests go; none restores the "no network" fetcher.
    static void SetFetcher(std::shared_ptr<WebFetcher> fetcher);
    static WebFetcher& Fetcher();

    void Load(const std::string& url, const calleeBytes2Void& callee) { LoadHandle(url, Waiter(callee)); }
    void Load(const std::string& url, const calleeStrBytes2Void& callee) { LoadHandle(url, Waiter(callee)); }
    void Cancel(const std::string& url, const calleeBytes2Void& callee) { CancelCallee(url, Waiter(callee)); }
    void Cancel(const std::string& url, const calleeStrBytes2Void& callee) { CancelCallee(url, Waiter(callee)); }
    bool IsLoading(const std::string& url) const;
    float CurProgress() const;

    std::size_t activeCount() const { return _lstLoader.size(); }
    std::size_t pendingCount() const { return _lstPenddingUrl.size(); }
    // Drops every request and waiter (a new boot, tests).
    void Clear();

private:
    friend class SingletonBase<LoaderCluster>;
    friend class ClusterLoader;
    using Waiter = std::variant<calleeBytes2Void, calleeStrBytes2Void>;
    LoaderCluster() = default;

    void LoadHandle(const std::string& url, Waiter callee);
    void CancelCallee(const std::string& url, const Waiter& callee);
    void Process();
    void OnLoad(ClusterLoader* loader);

    std::map<std::string, std::vector<Waiter>> _dictCallee;
    std::vector<ClusterLoader*> _lstLoader;
    std::vector<ClusterLoader*> _lstLoaderIdle;
    std::vector<std::unique_ptr<ClusterLoader>> _allLoaders;  // requests are reused, never destroyed
    std::vector<std::string> _lstPenddingUrl;

    static inline eng::Handle<eng::Component> _loaderTicker;
    static inline calleeStr2Headers _calleeUrl2Headers;
    static inline calleeStr2Bool _calleeRequireHeaders;
};
