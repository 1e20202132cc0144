#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace app {

// The revealed/resting state of HOTP cards, by ticket position, for this run
// of the program only. No entry: the code is masked and the next-code button
// enabled; true: code shown, button resting; false: code shown, button
// enabled. Entries are never removed. The GUI thread, the rest timers and the
// list refresh use it at the same time.
class HotpMap {
public:
    std::optional<bool> Load(std::int64_t position) const
    {
        std::lock_guard lock(mu_);
        const auto it = entries_.find(position);
        return it == entries_.end() ? std::nullopt : std::optional<bool>(it->second);
    }

    void Store(std::int64_t position, bool resting)
    {
        std::lock_guard lock(mu_);
        entries_[position] = resting;
    }

    // Forgets every entry, as a new run of the program starts with none;
    // tests call it between cases, the program never does.
    void Clear()
    {
        std::lock_guard lock(mu_);
        entries_.clear();
    }

private:
    mutable std::mutex mu_;
    std::map<std::int64_t, bool> entries_;
};

inline HotpMap activeHotpMap;

}  // namespace app
