#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace fs {

class CloudClient;

// Keeps a client's Status() true to the server: a thread of its own runs
// CloudClient::CheckServer every `period`, so a server that goes away or
// comes back shows within seconds even while a long call waits for its
// time-out. Stopping (the destructor) takes at most a tenth of a second.
class CloudWatch {
public:
    CloudWatch(std::shared_ptr<CloudClient> client, std::chrono::milliseconds period);
    ~CloudWatch();
    CloudWatch(const CloudWatch&) = delete;
    CloudWatch& operator=(const CloudWatch&) = delete;

private:
    void Run(std::stop_token stop);

    std::shared_ptr<CloudClient> client_;
    std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_; // last: starts once the members above exist
};

} // namespace fs
