/*
 * Queues downloads and hands their bytes to waiting callbacks. LoadHandle stores the address and
 * its waiter, Process gives the oldest address to an idle or new ClusterLoader, and that loader
 * polls its request from a routine on the shared ticker. The end goes through OnLoad, which frees
 * the loader, calls the waiters and starts the next address. Init must run before the first load,
 * since a load without a ticker fails at once. The lists have no lock, so all calls belong on one
 * thread.
 */
#include "foundation/loader_cluster.h"

#include <algorithm>

#include "platform/log/log.h"

namespace {

// What every request gets while the game has no network layer: done at once, nothing arrived.
class NoNetworkRequest final : public WebRequest {
public:
    bool isDone() const override { return true; }
    bool dataArrived() const override { return false; }
    const Bytes& data() const override { return empty_; }
    std::string error() const override { return "no network"; }
    float progress() const override { return 0.0f; }

private:
    Bytes empty_;
};

class NoNetworkFetcher final : public WebFetcher {
public:
    std::shared_ptr<WebRequest> Get(const std::string&, const HeaderMap&) override {
        return std::make_shared<NoNetworkRequest>();
    }
};

// Never holds null, since SetFetcher puts the no-network fetcher in its place, so Fetcher() can
// dereference it unchecked.
std::shared_ptr<WebFetcher>& fetcherSlot() {
    static std::shared_ptr<WebFetcher> fetcher = std::make_shared<NoNetworkFetcher>();
    return fetcher;
}

// Waiters match when they are of the same kind and their callbacks compare equal. LoadHandle uses
// this to avoid adding a callback twice, CancelCallee to find the one to drop.
bool sameWaiter(const std::variant<calleeBytes2Void, calleeStrBytes2Void>& a,
                const std::variant<calleeBytes2Void, calleeStrBytes2Void>& b) {
    if (a.index() != b.index()) return false;
    if (a.index() == 0) return std::get<0>(a) == std::get<0>(b);
    return std::get<1>(a) == std::get<1>(b);
}

}  // namespace

// --- ClusterLoader

void ClusterLoader::Load(const std::string& url) {
    _strUrl = url;
    Start(false);
}

Bytes ClusterLoader::bytes() const {
    // A failed request may still hold a body that came with an error text. It is withheld, so
    // callers see a failure as empty bytes.
    if (!Done() || _loadFail) return {};
    return _loader->data();
}

std::string ClusterLoader::text() const {
    Bytes b = bytes();
    return std::string(b.begin(), b.end());
}

float ClusterLoader::Progress() const { return _loader ? _loader->progress() : 0.0f; }

bool ClusterLoader::Done() const { return _loader && _loader->isDone(); }

void ClusterLoader::StopRoutine() {
    if (_routine != 0)
        if (eng::Component* host = _routineHost.get()) host->stopRoutine(_routine);
    _routine = 0;
    _routineHost = {};
}

void ClusterLoader::NewRequest() {
    if (_loader) {
        _loader->dispose();
        _loader.reset();
    }
    _loadFail = false;
    HeaderMap headers;
    // Headers are built only when both callbacks are set and the address needs them. They are
    // asked for again at every attempt, so a retry can carry fresh ones.
    if (!LoaderCluster::_calleeRequireHeaders.empty() && LoaderCluster::_calleeRequireHeaders(_strUrl) &&
        !LoaderCluster::_calleeUrl2Headers.empty())
        headers = LoaderCluster::_calleeUrl2Headers(_strUrl);
    _loader = LoaderCluster::Fetcher().Get(_strUrl, headers);
}

void ClusterLoader::Start(bool retry) {
    _errorCnt = retry ? _errorCnt + 1 : 0;
    // The old wait must end first: it polls whatever _loader holds, so it would take the new
    // request for its own and call OnLoad as well.
    StopRoutine();
    NewRequest();
    eng::Component* ticker = LoaderCluster::_loaderTicker.get();
    if (!ticker) {
        eng::Log::error("LoaderCluster: no ticker to run the request for " + _strUrl);
        _loadFail = true;
        LoaderCluster::inst().OnLoad(this);
        return;
    }
    _routineHost = eng::Handle<eng::Component>(ticker);
    _routine = ticker->startRoutine(Wait(this));
}

eng::Routine ClusterLoader::Wait(ClusterLoader* self) {
    for (;;) {
        // At least one frame passes before the first check, so a request that is done at once
        // still doesn't call its waiters from inside Load.
        do co_await eng::nextFrame();
        while (!self->_loader || !self->_loader->isDone());
        if (self->_loader->dataArrived()) {
            self->_loadFail = !self->_loader->error().empty();
            break;
        }
        // With MAX_ERROR at 3, retries start at counts 0, 1 and 2, and the fourth request without
        // data fails. Data that came with an error text has already left the loop and is not
        // retried.
        if (self->_errorCnt < LoaderCluster::MAX_ERROR) {
            // Retry at once; this routine keeps waiting for the new request.
            ++self->_errorCnt;
            self->NewRequest();
            continue;
        }
        self->_loadFail = true;
        break;
    }
    // The finish may reuse this loader for the next address, which starts a routine of its own.
    self->_routine = 0;
    self->_routineHost = {};
    LoaderCluster::inst().OnLoad(self);
}

// --- LoaderCluster

void LoaderCluster::Init(eng::Component* ticker, calleeStr2Headers calleeUrl2Headers,
                         calleeStr2Bool calleeRequireHeaders) {
    _loaderTicker = eng::Handle<eng::Component>(ticker);
    _calleeUrl2Headers = std::move(calleeUrl2Headers);
    _calleeRequireHeaders = std::move(calleeRequireHeaders);
}

void LoaderCluster::SetFetcher(std::shared_ptr<WebFetcher> fetcher) {
    fetcherSlot() = fetcher ? std::move(fetcher) : std::make_shared<NoNetworkFetcher>();
}

WebFetcher& LoaderCluster::Fetcher() { return *fetcherSlot(); }

void LoaderCluster::LoadHandle(const std::string& url, Waiter callee) {
    if (std::find(_lstPenddingUrl.begin(), _lstPenddingUrl.end(), url) == _lstPenddingUrl.end())
        _lstPenddingUrl.push_back(url);
    auto& waiters = _dictCallee[url];
    bool present = std::any_of(waiters.begin(), waiters.end(), [&](const Waiter& w) { return sameWaiter(w, callee); });
    if (!present) waiters.push_back(std::move(callee));
    Process();
}

// A request already running is not stopped; its result just no longer reaches this callback. An
// address still queued is dropped with its last waiter.
void LoaderCluster::CancelCallee(const std::string& url, const Waiter& callee) {
    auto it = _dictCallee.find(url);
    if (it == _dictCallee.end() || it->second.empty()) return;
    auto& waiters = it->second;
    auto w = std::find_if(waiters.begin(), waiters.end(), [&](const Waiter& x) { return sameWaiter(x, callee); });
    if (w != waiters.end()) waiters.erase(w);
    if (waiters.empty())
        _lstPenddingUrl.erase(std::remove(_lstPenddingUrl.begin(), _lstPenddingUrl.end(), url), _lstPenddingUrl.end());
}

bool LoaderCluster::IsLoading(const std::string& url) const {
    return std::any_of(_lstLoader.begin(), _lstLoader.end(), [&](const ClusterLoader* l) { return l->_strUrl == url; });
}

float LoaderCluster::CurProgress() const { return _lstLoader.empty() ? 0.0f : _lstLoader.front()->Progress(); }

void LoaderCluster::Process() {
    if (_lstPenddingUrl.empty() || static_cast<int>(_lstLoader.size()) >= MAX_LODER_CNT) return;
    ClusterLoader* loader = nullptr;
    if (!_lstLoaderIdle.empty()) {
        loader = _lstLoaderIdle.front();
        _lstLoaderIdle.erase(_lstLoaderIdle.begin());
    } else {
        _allLoaders.push_back(std::make_unique<ClusterLoader>());
        loader = _allLoaders.back().get();
    }
    _lstLoader.push_back(loader);
    std::string url = _lstPenddingUrl.front();
    _lstPenddingUrl.erase(_lstPenddingUrl.begin());
    // Must come last: without a ticker, Load finishes inside this call, and OnLoad then expects
    // the loader in _lstLoader and the address out of the queue.
    loader->Load(url);
}

void LoaderCluster::OnLoad(ClusterLoader* loader) {
    // The address and the data are copied, since a callback may queue a download that reuses this
    // loader and replaces both.
    const std::string url = loader->_strUrl;
    std::vector<Waiter> waiters;
    if (auto it = _dictCallee.find(url); it != _dictCallee.end()) {
        // The waiters are taken out first, so a callback that loads the same address again joins a
        // new list, not the one being walked.
        waiters = std::move(it->second);
        _dictCallee.erase(it);
    }
    const Bytes data = loader->bytes();
    // Requests and waiters go back in order before anyone is called, so a callback may queue again.
    _lstLoader.erase(std::remove(_lstLoader.begin(), _lstLoader.end(), loader), _lstLoader.end());
    _lstLoaderIdle.push_back(loader);
    for (const Waiter& w : waiters) {
        if (w.index() == 0) std::get<0>(w)(data);
        else std::get<1>(w)(url, data);
    }
    Process();
}

void LoaderCluster::Clear() {
    for (auto& l : _allLoaders) {
        // The routine stops before its request is dropped: Wait takes a missing request as not
        // done yet and would go on to poll the loader's next one.
        l->StopRoutine();
        if (l->_loader) l->_loader->dispose();
        l->_loader.reset();
    }
    _lstLoader.clear();
    _lstLoaderIdle.clear();
    for (auto& l : _allLoaders) _lstLoaderIdle.push_back(l.get());
    _lstPenddingUrl.clear();
    _dictCallee.clear();
}
