#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "global/error.h"
#include "parseurl/otpurl.h"

namespace store {

class DeviceKeyReplacement;

using global::Error;
using global::Result;
using global::Status;

// Tickets are shared: every reader holds the same objects, and a field is
// changed only under the store's exclusive lock.
using TicketRef = std::shared_ptr<parseurl::OtpURL>;

struct UserData {
    std::int64_t Period = 0;  // auto-lock period in seconds; 0 or less means 120
    std::vector<TicketRef> Tickets;
    // The file tells a store that never held a ticket ("Tickets":null) from
    // one that was emptied ("Tickets":[]); this keeps that difference across
    // a load and a save. The four operations below keep it right; change the
    // list through them.
    bool TicketsNull = true;

    // Changes to the list, under the store's exclusive lock. A ticket that
    // leaves the list and is held nowhere else has its texts wiped before it
    // is freed; one still held elsewhere (an Iter snapshot) is left intact.

    // Appends a ticket at the end of the list.
    void AddTicket(TicketRef ticket);
    // Puts `ticket` in place of the one at `position`; false, and nothing
    // changed, when there is no ticket there.
    bool ReplaceTicket(std::int64_t position, TicketRef ticket);
    // Removes the ticket at `position`; the following ones move up by one.
    // False, and nothing changed, when there is no ticket there.
    bool RemoveTicket(std::int64_t position);
    // Removes every ticket. A store that never held one stays so (null).
    void ClearTickets();
};

// Wipes the texts of each ticket that no one else holds, then drops them
// all. Call it after releasing the store's lock when that is possible.
void ReleaseTickets(std::vector<TicketRef>& tickets);

// One item of a walk over the tickets.
struct ConcurrentSliceItem {
    std::int64_t Index = 0;
    TicketRef Value;
};

// Server address -> token UIDs of the tickets at that address.
using TokenUIDMap = std::map<std::string, std::vector<std::string>>;

// The error that means "the PIN does not fit the file". Compare with Is().
extern const Error ErrInvalidPadding;

// The in-memory ticket store with its read-write lock.
class Service {
public:
    Service() = default;
    // The tickets that no one else holds go with their texts wiped.
    ~Service() { ReleaseTickets(Data.Tickets); }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void Lock() { mu_.lock(); }
    void Unlock() { mu_.unlock(); }
    void RLock() { mu_.lock_shared(); }
    void RUnlock() { mu_.unlock_shared(); }
    bool TryLock() { return mu_.try_lock(); }
    bool TryRLock() { return mu_.try_lock_shared(); }
    // A lockable whose lock()/unlock() take and release the shared lock, for
    // std::lock_guard / std::unique_lock.
    class ReadLocker {
    public:
        explicit ReadLocker(std::shared_mutex& mu) : mu_(mu) {}
        void lock() { mu_.lock_shared(); }
        void unlock() { mu_.unlock_shared(); }

    private:
        std::shared_mutex& mu_;
    };
    ReadLocker RLocker() { return ReadLocker(mu_); }

    // A snapshot of the tickets in list order, copied under the shared lock.
    // Walking it holds no lock, so a caller may stop at any item.
    std::vector<ConcurrentSliceItem> Iter() const;

    // The Base32 text of data.cfg for the current Data, encrypted under a key
    // derived from `pin` and `salt`.
    Result<std::string> EncryptData(std::string_view pin, std::string_view salt) const;
    // The same under the new device key of a key replacement.
    Result<std::string> EncryptData(std::string_view pin, std::string_view salt,
                                    const DeviceKeyReplacement& replacement) const;

    // Fills Data from the text of data.cfg. Empty text changes nothing. A
    // wrong PIN gives exactly ErrInvalidPadding and leaves Data unchanged.
    Status DecryptData(std::string_view pin, std::string_view salt, std::string_view text);

    // Addresses of push tickets -> token UIDs of all tickets there.
    TokenUIDMap MapMobileAuthAccount() const;
    // Addresses of tickets with a token UID -> token UIDs of all tickets there.
    TokenUIDMap MapTokenUIDsAccount() const;

    // Guarded by the lock above; take Lock()/RLock() around every access.
    UserData Data;

private:
    Result<std::string> encrypt(std::string_view pin, std::string_view salt,
                                const DeviceKeyReplacement* replacement) const;

    mutable std::shared_mutex mu_;
};

}  // namespace store
