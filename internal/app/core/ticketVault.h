#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "global/error.h"
#include "store/service.h"

namespace app {

using global::Result;
using global::Status;

// The user's tickets, the PIN that opens their file, and the file itself
// (data.cfg in the data folder). It is the only way to read or change the
// tickets: Read and Change take the store's lock for the caller, so no page
// or worker ever pairs Lock() with Unlock() by hand. Any thread.
class TicketVault {
public:
    // The data folder "vestrel-2fa-desktop" under the user's configuration
    // folder when `dataFolder` is empty (tests give a temporary one).
    explicit TicketVault(std::filesystem::path dataFolder = {});
    // The PIN is wiped; the store wipes the tickets no one else holds.
    ~TicketVault();
    TicketVault(const TicketVault&) = delete;
    TicketVault& operator=(const TicketVault&) = delete;

    // --- the tickets -----------------------------------------------------------

    // Runs `read(const store::UserData&)` under the shared lock and returns
    // its result. Return copies: nothing read may be kept past the call.
    template <class F>
    decltype(auto) Read(F&& read) const
    {
        auto reader = store_.RLocker();
        std::lock_guard lock(reader);
        return std::forward<F>(read)(std::as_const(store_.Data));
    }
    // Runs `change(store::UserData&)` under the exclusive lock and returns
    // its result. Changes reach the file with the next save.
    template <class F>
    decltype(auto) Change(F&& change)
    {
        Exclusive lock(store_);
        return std::forward<F>(change)(store_.Data);
    }

    // The same for one ticket object, which may have left the list already:
    // `read(const parseurl::OtpURL&)` under the shared lock, and
    // `change(parseurl::OtpURL&)` under the exclusive one. `ticket` must not
    // be null.
    template <class F>
    decltype(auto) ReadTicket(const store::TicketRef& ticket, F&& read) const
    {
        return Read([&](const store::UserData&) -> decltype(auto) { return std::forward<F>(read)(std::as_const(*ticket)); });
    }
    template <class F>
    decltype(auto) ChangeTicket(const store::TicketRef& ticket, F&& change)
    {
        return Change([&](store::UserData&) -> decltype(auto) { return std::forward<F>(change)(*ticket); });
    }

    // Runs `read(const parseurl::OtpURL*)` under the shared lock with the
    // ticket at `position`, null when there is none there: one step where
    // TicketAt and ReadTicket would take the lock twice.
    template <class F>
    decltype(auto) ReadAt(std::int64_t position, F&& read) const
    {
        return Read([&](const store::UserData& data) -> decltype(auto) {
            const bool inside = position >= 0 && static_cast<std::size_t>(position) < data.Tickets.size();
            const parseurl::OtpURL* ticket = inside ? data.Tickets[static_cast<std::size_t>(position)].get() : nullptr;
            return std::forward<F>(read)(ticket);
        });
    }

    // The ticket object at `position`, or null when there is none there. It
    // stays the same object while other tickets are removed in front of it,
    // so callers keep it rather than the position.
    store::TicketRef TicketAt(std::int64_t position) const;
    // The number of tickets, without copying the list.
    std::size_t ticketCount() const;
    // A snapshot of the tickets in list order (see store::Service::Iter).
    std::vector<store::ConcurrentSliceItem> Iter() const { return store_.Iter(); }
    // Push servers -> their token UIDs; servers of tickets with a token UID
    // -> their token UIDs (see store::Service).
    store::TokenUIDMap MapMobileAuthAccount() const { return store_.MapMobileAuthAccount(); }
    store::TokenUIDMap MapTokenUIDsAccount() const { return store_.MapTokenUIDsAccount(); }
    // The auto-lock period in seconds as stored (0 or less: the default).
    std::int64_t Period() const;
    void SetPeriod(std::int64_t seconds);

    // --- the PIN ---------------------------------------------------------------

    // Fills the store from `text` (data.cfg's content) opened with `pin`,
    // which then becomes the PIN in use. Empty text opens with no PIN. A
    // wrong PIN fails with store::ErrInvalidPadding and changes nothing.
    Status OpenTickets(std::string_view pin, std::string_view text);
    // Whether `pin` opens `text`, leaving the tickets in memory as they are
    // (after the lock they are newer than the file's); on success `pin`
    // becomes the PIN in use.
    Status ConfirmPin(std::string_view pin, std::string_view text);
    // Makes `pin` the PIN in use without any file: the next save writes the
    // store under it.
    void UsePin(std::string_view pin);
    // Whether `pin` is the PIN in use (the empty text: no PIN yet).
    bool PinInUseIs(std::string_view pin) const;
    // Consecutive wrong PINs typed on the PIN entry page.
    std::atomic<int> Counter{0};

    // --- the file --------------------------------------------------------------

    // The data folder, created with its missing parents when it does not exist.
    Result<std::filesystem::path> openFolder() const;
    // data.cfg opened for reading and writing, created when missing; emptied
    // first when `truncate` is set.
    Result<std::fstream> openFile(bool truncate) const;
    // The whole content of data.cfg.
    Result<std::string> getData() const;
    // Encrypts the store under the PIN in use and replaces data.cfg with the
    // result. The old file stays intact when anything fails.
    Status SaveTickets();
    // Saves the store under `newPin`, which becomes the PIN in use only once
    // the new file is in place: when anything fails, the old PIN and the old
    // file stay in force together. With `replaceDeviceKey` the file is
    // protected by a new device key and the old key goes after it, so copies
    // of the file made before no longer open.
    Status SaveTicketsWithPin(const std::string& newPin, bool replaceDeviceKey);
    // Empties data.cfg and removes the device key, so that copies of the old
    // file no longer open. It waits for a save under way, so a save that
    // began before can never put its file back over the emptied one.
    Status wipeTicketFile();
    // Removes the new files of saves that were cut short (the process was
    // killed) from the data folder. Only at start-up, while no save runs;
    // nothing is reported, since a file that stays does no harm.
    void removeSaveLeftovers();

    // How saves put their new text in place: replaceFile, unless a test wraps
    // it to hold a save at that point.
    using FileReplacer = std::function<Status(const std::filesystem::path& target, std::string_view content)>;
    void SetFileReplacer(FileReplacer replacer) { replaceFile_ = std::move(replacer); }

private:
    // The store's exclusive lock for the scope.
    class Exclusive {
    public:
        explicit Exclusive(store::Service& store) : store_(store) { store_.Lock(); }
        ~Exclusive() { store_.Unlock(); }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;

    private:
        store::Service& store_;
    };

    Status putDataFile(std::string_view text);
    void setPin(std::string_view pin);

    std::filesystem::path dataFolder_;  // empty: the default folder
    // Its lock also guards pin_.
    mutable store::Service store_;
    std::string pin_;
    // One file operation on data.cfg at a time (saves and the wipe): each
    // save encrypts the store as it is when the save begins, so without this
    // a slow save of an older store could replace a newer file, or a wiped
    // one.
    std::mutex fileMutex_;
    FileReplacer replaceFile_;
};

}  // namespace app
