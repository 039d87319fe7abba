#include "platform/resources/resource_request.h"

#include <mutex>

#include "platform/resources/resources.h"

namespace eng {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void ResourceRequest::onDone(Completion completion) {
    if (done_) {
        if (completion) completion(*this);
        return;
    }
    completion_ = std::move(completion);
}

void ResourceRequest::complete() {
    if (done_) return;
    // A missing resource is logged by Resources and finishes the request without content.
    if (auto bytes = Resources::loadBytes(path_)) {
        bytes_ = std::move(*bytes);
        ok_ = true;
    }
    done_ = true;
    if (auto completion = std::move(completion_)) completion(*this);
}

std::shared_ptr<ResourceRequest> loadTextAsync(std::string path) {
    auto request = std::make_shared<ResourceRequest>(std::move(path));
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(request);
    return request;
}

void pumpResourceRequests() {
    std::vector<std::shared_ptr<ResourceRequest>> batch;
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.pending);
    }
    // Completions run without the lock, so they may queue new requests (for the next pump).
    for (auto& request : batch) request->complete();
}

std::size_t pendingResourceRequests() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    return q.pending.size();
}

}  // namespace eng
