#pragma once

#include <QPointer>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "app/shell/popup.h"

namespace app {

// Server address -> the login-request pop-up open for that server. Read and
// written only under modelsMapMutex. Workers read it, and the pop-up can be
// closed and deleted by the user at any moment: a QPointer turns null then
// instead of dangling. Only the GUI thread dereferences it.
inline std::map<std::string, QPointer<PopUp>> modelsMap;
inline std::mutex modelsMapMutex;

// Server address -> true while that server's survey worker is to keep
// running. Workers read it from their threads, pages clear it from the GUI
// thread.
class WorkFlags {
public:
    void Set(const std::string& address, bool run)
    {
        std::lock_guard lock(mu_);
        flags_[address] = run;
    }
    // False for an address that has no entry.
    bool Get(const std::string& address) const
    {
        std::lock_guard lock(mu_);
        auto it = flags_.find(address);
        return it != flags_.end() && it->second;
    }
    // Tells every worker to end at its next check.
    void StopAll()
    {
        std::lock_guard lock(mu_);
        for (auto& [address, run] : flags_) {
            run = false;
        }
    }
    std::map<std::string, bool> Snapshot() const
    {
        std::lock_guard lock(mu_);
        return flags_;
    }

private:
    mutable std::mutex mu_;
    std::map<std::string, bool> flags_;
};

inline WorkFlags workClientMap;

// True while the push-answer error window is shown.
inline std::atomic<bool> errorWindowIsOpen{false};

}  // namespace app
