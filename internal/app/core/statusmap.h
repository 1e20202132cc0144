#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "app/core/shared.h"
#include "global/error.h"

namespace app {

// The last known state of one push server: blue after an answer, red with
// the error after a failure.
struct StateColor {
    Color color;
    std::optional<global::Error> err;
};

// Server address -> its StateColor. The survey workers write it, the
// account cards read it on the GUI thread.
class StatusMap {
public:
    std::optional<StateColor> Load(const std::string& address) const
    {
        std::lock_guard lock(mu_);
        const auto it = entries_.find(address);
        return it == entries_.end() ? std::nullopt : std::optional<StateColor>(it->second);
    }

    void Store(const std::string& address, StateColor state)
    {
        std::lock_guard lock(mu_);
        entries_[address] = std::move(state);
    }

private:
    mutable std::mutex mu_;
    std::map<std::string, StateColor> entries_;
};

}  // namespace app
