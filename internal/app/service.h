#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "global/error.h"
#include "store/service.h"

namespace app {

using global::Error;
using global::Result;
using global::Status;

// The settings file's content: {"language":"ru"}.
struct AppSettings {
    std::string Language;
};

// The application service: the ticket store plus everything every page,
// timer and worker of the program hangs off. It answers the store's
// operations itself (Lock, Iter, EncryptData, ...).
class Service : public store::Service {
public:
    // Data folder "vestrel-2fa-desktop" under the user's configuration folder.
    Service();
    // A given data folder (tests use a temporary one).
    explicit Service(std::filesystem::path dataFolder);
    ~Service();

    // --- files in the data folder -------------------------------------------

    // The data folder, created with its missing parents when it does not exist.
    Result<std::filesystem::path> openFolder() const;
    // data.cfg opened for reading and writing, created when missing; emptied
    // first when `truncate` is set.
    Result<std::fstream> openFile(bool truncate) const;
    // The whole content of data.cfg.
    Result<std::string> getData() const;
    // Encrypts the store under `pin` and replaces data.cfg with the result.
    // The old file stays intact when anything fails.
    Status SaveTickets();

    // --- settings -----------------------------------------------------------

    // settings.cfg opened for reading and writing, created when missing.
    Result<std::fstream> openSettingsFile(bool truncate) const;
    // Reads settings.cfg and sets the interface language.
    void LoadSettings();
    // Writes the current language to settings.cfg.
    Status SaveSettings();

    // --- state shared by pages and workers ----------------------------------

    // Consecutive wrong PINs on the PIN entry page.
    std::atomic<int> Counter{0};
    // The PIN in use, the password of data.cfg. Set under the store's lock.
    std::string pin;
    // True while a modal window that must not be interrupted is shown.
    std::atomic<bool> popupIsActive{false};

    // --- one-time codes (otpcode.cpp) ---------------------------------------

    // The code a card shows for the ticket at `position`: its TOTP code for
    // "totp", its HOTP code or mask for "hotp", and the empty text for another
    // kind, a position without a ticket or a ticket that cannot produce a code.
    // Without `now` the real time is used.
    std::string updateOtpCode(std::int64_t position);
    std::string updateOtpCode(std::int64_t position, std::chrono::system_clock::time_point now);
    // The TOTP code of the ticket at `position`, whatever its kind.
    std::string updateTotpCode(std::int64_t position);
    std::string updateTotpCode(std::int64_t position, std::chrono::system_clock::time_point now);
    // The HOTP code once activeHotpMap has an entry for `position`, the mask
    // before that.
    std::string updateHotpCode(std::int64_t position);
    // The TOTP code of the first ticket whose AT.TokenUID is `tokenUID`;
    // empty when none is.
    std::string totpToken(std::string_view tokenUID);
    std::string totpToken(std::string_view tokenUID, std::chrono::system_clock::time_point now);
    // Advances the HOTP counter of the ticket at `position` by one under the
    // exclusive lock, then saves the tickets. The save's failure is returned
    // for the caller to ignore: the counter stays advanced in memory and
    // reaches the file with the next save.
    Status incrementCounter(std::int64_t position);

    // --- window and pages (GUI files) ---------------------------------------

private:
    std::filesystem::path dataFolder_;  // empty: the default folder
};

}  // namespace app
