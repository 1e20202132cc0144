#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace app {

// Server address -> whether that server's survey worker is to keep running,
// and whether one is alive at all. Pages clear the flags from the GUI
// thread; workers read them from their own threads.
//
// The survey keeps at most one worker per address. A worker that is in its
// pause when the main page is left and shown again is reused: Claim finds it
// alive and only sets its flag again. Every decision of a worker to end is
// taken under the same lock as Claim's look at it, so a claim never lands
// on a worker that has just decided to end.
class WorkFlags {
public:
    // Sets the flag of `address`; true when no worker of it is alive, in
    // which case it now counts as alive and the caller starts one (or calls
    // Ended when it cannot).
    bool Claim(const std::string& address);
    // How many claims `address` has had; a worker reads it before it looks
    // at the tickets, to learn later whether a claim came in between.
    std::uint64_t Claims(const std::string& address) const;
    // After a pause: true when the worker of `address` is to go on. When its
    // flag is clear, it counts as ended from here.
    bool KeepGoing(const std::string& address);
    // The worker of `address` found nothing more to ask: it ends, unless a
    // claim came after Claims gave `seen`; then it goes on (false).
    bool EndUnlessClaimed(const std::string& address, std::uint64_t seen);
    // The worker of `address` is gone, whatever its flag says.
    void Ended(const std::string& address);

    void Set(const std::string& address, bool run);
    // False for an address that has no entry.
    bool Get(const std::string& address) const;
    bool Alive(const std::string& address) const;
    // Tells every worker to end after its pause.
    void StopAll();
    std::map<std::string, bool> Snapshot() const;

private:
    struct Entry {
        bool run = false;
        bool alive = false;
        std::uint64_t claims = 0;
    };
    mutable std::mutex mu_;
    std::map<std::string, Entry> entries_;
};

}  // namespace app
