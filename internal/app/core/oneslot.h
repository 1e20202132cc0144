#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace app {

// Hands one value from one thread to another: the add flow's request worker
// (or the duplicate question's buttons) reports its outcome here and the
// flow worker waits for it. The first value put wins; later ones are
// dropped, so every path may report without checking whether another did.
template <class T>
class OneSlot {
public:
    // False when a value was put before.
    bool Put(T value)
    {
        {
            std::lock_guard lock(mu_);
            if (value_) {
                return false;
            }
            value_ = std::move(value);
        }
        cv_.notify_all();
        return true;
    }

    // Waits for the value; nothing when `stop` is requested first, so a
    // waiting worker never holds up shutdown.
    std::optional<T> Take(std::stop_token stop)
    {
        std::unique_lock lock(mu_);
        if (!cv_.wait(lock, stop, [this] { return value_.has_value(); })) {
            return std::nullopt;
        }
        return value_;
    }

private:
    std::mutex mu_;
    std::condition_variable_any cv_;
    std::optional<T> value_;
};

}  // namespace app
