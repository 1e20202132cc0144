// Writes a data.cfg with N made-up TOTP accounts, encrypted under the PIN
// read from standard input, into $XDG_CONFIG_HOME/<data folder>. The device
// key lands wherever the store puts it for this environment (with
// VESTREL_KEY_STORE=file: under $XDG_DATA_HOME), so the program started later
// with the same environment can open the file.
//
//   printf '%s' "$PIN" | seed_store 100 [LOCK_PERIOD_SECONDS]
//
// The lock period (120 s unless given) is how long the main page stays
// before the program locks itself again.
#include "../sampleaccounts.h"
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/core/shared.h"
#include "store/service.h"

namespace fs = std::filesystem;

namespace {

int fail(const std::string& text)
{
    std::cerr << "seed_store: " << text << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int accounts = -1;
    int period = 120;
    if (argc == 2 || argc == 3) {
        const std::string_view arg = argv[1];
        std::from_chars(arg.data(), arg.data() + arg.size(), accounts);
    }
    if (argc == 3) {
        const std::string_view arg = argv[2];
        period = -1;
        std::from_chars(arg.data(), arg.data() + arg.size(), period);
    }
    if (accounts < 0 || period <= 0) {
        return fail("usage: seed_store ACCOUNTS [LOCK_PERIOD_SECONDS] < pin");
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config == nullptr || *config == '\0') {
        // Never fall back to the real configuration folder.
        return fail("XDG_CONFIG_HOME is not set");
    }
    std::string pin;
    std::getline(std::cin, pin);
    if (pin.empty()) {
        return fail("no PIN on standard input");
    }

    store::Service s;
    s.Data.Period = period;
    for (int i = 0; i < accounts; ++i) {
        s.Data.AddTicket(bench::sampleAccount(i));
    }
    auto text = s.EncryptData(pin, app::salt);
    if (!text) {
        return fail(text.error().Text());
    }

    const fs::path folder = fs::path(config) / app::kDataFolderName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return fail("mkdir " + folder.string() + ": " + ec.message());
    }
    fs::permissions(folder, fs::perms::owner_all, ec);
    const fs::path file = folder / "data.cfg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << *text;
        if (!out) {
            return fail("cannot write " + file.string());
        }
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
    return 0;
}
