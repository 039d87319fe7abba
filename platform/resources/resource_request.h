#pragma once
// Resource loads that finish in a later frame. loadTextAsync queues a request; the frame loop calls
// pumpResourceRequests once per frame, which finishes every request queued before that pump.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void pumpResourceRequests();

class ResourceRequest {
public:
    using Completion = std::function<void(ResourceRequest&)>;

    explicit ResourceRequest(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool isDone() const { return done_; }
    // True once done when the resource was found and read.
    bool ok() const { return ok_; }
    // The content once done (empty when not ok); the view lives as long as the request.
    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Called once when the request finishes, or at once if it already has. One completion per
    // request: a second call before the finish replaces the first.
    void onDone(Completion completion);

private:
    friend void pumpResourceRequests();
    // Loads the resource through Resources and runs the completion.
    void complete();

    std::string path_;
    bool done_ = false;
    bool ok_ = false;
    std::vector<std::uint8_t> bytes_;
    Completion completion_;
};

// Queues a load of the resource at path (as Resources::loadText resolves it); done at the next pump.
std::shared_ptr<ResourceRequest> loadTextAsync(std::string path);
// Finishes every request queued before this call, in the order queued. Requests queued by
// completions during the pump wait for the next one.
void pumpResourceRequests();
// Requests waiting for a pump.
std::size_t pendingResourceRequests();

}  // namespace eng
