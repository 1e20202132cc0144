#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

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

    // --- window and pages (GUI files) ---------------------------------------

private:
    std::filesystem::path dataFolder_;  // empty: the default folder
};

}  // namespace app
