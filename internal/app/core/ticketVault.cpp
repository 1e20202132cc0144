// The tickets and the PIN of the vault; its file operations are in
// ticketfile.cpp.

#include "app/core/ticketVault.h"

#include <system_error>

#include "app/core/datafile.h"
#include "app/core/shared.h"
#include "global/configdir.h"
#include "global/pathtext.h"
#include "global/wipe.h"

namespace app {
namespace fs = std::filesystem;

TicketVault::TicketVault(fs::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

TicketVault::~TicketVault()
{
    // No lock is taken, since nothing else may still be using the vault when it is destroyed.
    global::Wipe(pin_);
}

store::TicketRef TicketVault::TicketAt(std::int64_t position) const
{
    // With three tickets, positions 0 to 2 give a ticket, while -1 and 3 give null. The explicit
    // return type lets both branches yield a TicketRef, copied while the shared lock is held.
    return Read([position](const store::UserData& data) -> store::TicketRef {
        if (position < 0 || static_cast<std::size_t>(position) >= data.Tickets.size()) {
            return nullptr;
        }
        return data.Tickets[static_cast<std::size_t>(position)];
    });
}

std::size_t TicketVault::ticketCount() const
{
    return Read([](const store::UserData& data) { return data.Tickets.size(); });
}

std::int64_t TicketVault::Period() const
{
    return Read([](const store::UserData& data) { return data.Period; });
}

void TicketVault::SetPeriod(std::int64_t seconds)
{
    Change([seconds](store::UserData& data) { data.Period = seconds; });
}

Status TicketVault::OpenTickets(std::string_view pin, std::string_view text)
{
    if (auto opened = store_.DecryptData(pin, salt, text); !opened) {
        return opened;
    }
    // Reached only after the text has opened, so a rejected PIN leaves the one in use untouched.
    setPin(pin);
    return {};
}

Status TicketVault::ConfirmPin(std::string_view pin, std::string_view text)
{
    // A throwaway store takes the decrypted tickets, so store_ is not overwritten; only the
    // success of the decryption counts.
    store::Service checked;
    if (auto opened = checked.DecryptData(pin, salt, text); !opened) {
        return opened;
    }
    setPin(pin);
    return {};
}

void TicketVault::UsePin(std::string_view pin)
{
    setPin(pin);
}

bool TicketVault::PinInUseIs(std::string_view pin) const
{
    // The tickets are ignored here: Read is used for its shared lock, which keeps setPin from
    // changing pin_ during the comparison.
    return Read([&](const store::UserData&) { return pin_ == pin; });
}

void TicketVault::setPin(std::string_view pin)
{
    Exclusive lock(store_);
    // Wiping comes before the assignment, because a longer PIN may make the string reallocate and
    // leave the old characters in freed memory. For the same reason `pin` must not be a view of
    // pin_ itself: it would be wiped before it is copied.
    global::Wipe(pin_);
    pin_.assign(pin);
}

Result<fs::path> TicketVault::openFolder() const
{
    fs::path folder = dataFolder_;
    if (folder.empty()) {
        auto config = global::UserConfigDir();
        if (!config) {
            return std::unexpected(config.error());
        }
        folder = *config / kDataFolderName;
    }
    // Only a folder that is known to be missing is created; any other status
    // error shows up when the file inside is opened.
    std::error_code ec;
    if (fs::status(folder, ec).type() == fs::file_type::not_found) {
        // A successful create_directories clears ec, so an error code left by the status query is
        // not taken for a failure here.
        fs::create_directories(folder, ec);
        if (ec) {
            return global::Fail("mkdir " + global::PathText(folder) + ": " + ec.message());
        }
    }
    return folder;
}

Result<std::fstream> TicketVault::openFile(bool truncate) const
{
    // Opening the folder first means it already exists when data.cfg is created in it on a first
    // start.
    auto folder = openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    // The ticket file is readable by its owner only, even though its content
    // is encrypted.
    return openReadWrite(*folder / "data.cfg", truncate, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace app
