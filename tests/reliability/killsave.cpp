// Kills a process in the middle of saving its tickets, again and again, and
// checks after every kill that data.cfg holds exactly the store of the last
// finished save or of the save under way, and nothing else.
//
//   reliability_killsave [kills] [seed] [max delay in microseconds] [inplace|rekey]
//
// "inplace" makes the child rewrite data.cfg in place instead of replacing
// it, the way a save must not work: the run then shows it fails. "rekey"
// makes every save replace the device key as a PIN change does (new key
// beside the old one, the new file in place, the old key removed), so the
// kills also land between those steps.
//
// A child process loads data.cfg as a start would, then saves store after
// store (1 to 500 tickets, alternating contents; see savestores.h), telling
// the parent through a pipe when each save starts and ends. The parent kills
// it with SIGKILL after a random delay drawn from a seeded generator, so a
// failing run can be repeated with its seed. Leftover temporary files are
// counted: the next child's start must not trip over them, and a last start
// must remove them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "app/core/ticketVault.h"
#include "app/core/shared.h"
#include "savestores.h"
#include "store/service.h"
#include "tests/support/files.h"
#include "tests/support/fixedkey.h"
#include "tests/support/storefile.h"

namespace fs = std::filesystem;
using reliability::kPin;

namespace {

// Whole runs stop here even if something hangs.
constexpr auto kRunLimit = std::chrono::minutes(10);
// A child that has not loaded the file by then is stuck.
constexpr int kReadyLimitMs = 30'000;

struct Message {
    char tag;        // 'R' loaded (k = the file's store), 'S' save started, 'D' save done
    std::int64_t k;  // store number
};

void report(int fd, char tag, std::int64_t k)
{
    const Message m{tag, k};
    if (::write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) {
        ::_exit(20);
    }
}

enum class Mode { Replace, InPlace, Rekey };

// The child: a start (read and open data.cfg), then saves without end.
[[noreturn]] void saveForever(const fs::path& folder, int fd, Mode mode)
{
    const bool inPlace = mode == Mode::InPlace;
    app::TicketVault svc(folder);
    svc.UsePin(std::string(kPin));
    if (inPlace) {
        svc.SetFileReplacer([](const fs::path& target, std::string_view content) -> global::Status {
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            out.flush();
            return {};
        });
    }
    auto text = svc.getData();
    if (!text) {
        std::fprintf(stderr, "child: %s\n", text.error().Text().c_str());
        ::_exit(10);
    }
    if (auto loaded = svc.OpenTickets(kPin, *text); !loaded) {
        std::fprintf(stderr, "child: %s\n", loaded.error().Text().c_str());
        ::_exit(11);
    }
    std::int64_t k = svc.Period();
    report(fd, 'R', k);
    for (;;) {
        ++k;
        svc.Change([k](store::UserData& data) { reliability::fillStore(data, k); });
        report(fd, 'S', k);
        auto saved = mode == Mode::Rekey ? svc.SaveTicketsWithPin(std::string(kPin), true) : svc.SaveTickets();
        if (!saved) {
            std::fprintf(stderr, "child: %s\n", saved.error().Text().c_str());
            ::_exit(12);
        }
        report(fd, 'D', k);
    }
}

bool readMessage(int fd, Message& m, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return false;
    }
    return ::read(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m);
}

struct Figures {
    int kills = 0;
    int midSave = 0;  // the kill came while a save was under way
    int oldFile = 0;  // ... and the file held the store before that save
    int newFile = 0;  // ... and the file held the store of that save
    int corrupt = 0;  // the file held anything else, or did not open
    int tempLeft = 0; // temporary files found after the kills
};

// Which store data.cfg holds, or -1 when it holds no store of the sequence.
std::int64_t storeInFile(const fs::path& file)
{
    store::Service s;
    if (auto opened = s.DecryptData(kPin, app::salt, testsupport::ReadWholeFile(file)); !opened) {
        std::fprintf(stderr, "data.cfg does not open: %s\n", opened.error().Text().c_str());
        return -1;
    }
    const std::int64_t k = s.Data.Period;
    if (testsupport::StoreJSON(s).dump() != reliability::expectedText(k)) {
        std::fprintf(stderr, "data.cfg holds a store that was never saved (period %lld)\n",
                     static_cast<long long>(k));
        return -1;
    }
    return k;
}

// Counts the temporary files beside data.cfg; false on any other file.
bool countFiles(const fs::path& folder, int& temps)
{
    static const std::regex temp(R"(data\.cfg\.[A-Za-z0-9]{6})");
    temps = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "data.cfg") {
            continue;
        }
        if (!std::regex_match(name, temp)) {
            std::fprintf(stderr, "unexpected file beside data.cfg: %s\n", name.c_str());
            return false;
        }
        ++temps;
    }
    return true;
}

// One child, one kill, one check. False when the round itself went wrong.
bool killOnce(const fs::path& folder, std::mt19937_64& rng, long maxDelayUs, Mode mode, Figures& f)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        saveForever(folder, fds[1], mode);
    }
    ::close(fds[1]);
    Message m{};
    if (pid < 0 || !readMessage(fds[0], m, kReadyLimitMs) || m.tag != 'R') {
        std::fprintf(stderr, "the child did not start\n");
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(fds[0]);
        return false;
    }
    std::int64_t done = m.k;
    std::int64_t started = m.k;

    std::uniform_int_distribution<long> delay(0, maxDelayUs);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readMessage(fds[0], m, 0)) {
        (m.tag == 'S' ? started : done) = m.k;
    }
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
        std::fprintf(stderr, "the child ended by itself (status %d)\n", status);
        return false;
    }

    ++f.kills;
    const std::int64_t held = storeInFile(folder / "data.cfg");
    if (started != done) {
        ++f.midSave;
        f.oldFile += held == done;
        f.newFile += held == started;
        f.corrupt += held != done && held != started;
    } else {
        f.corrupt += held != done;
    }
    return countFiles(folder, f.tempLeft);
}

}  // namespace

int main(int argc, char** argv)
{
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240611;
    const long maxDelayUs = argc > 3 ? std::atol(argv[3]) : 30'000;
    const std::string modeName = argc > 4 ? argv[4] : "";
    const Mode mode = modeName == "inplace" ? Mode::InPlace : modeName == "rekey" ? Mode::Rekey : Mode::Replace;

    testsupport::FixedDeviceKey key;
    const fs::path folder = key.root() / "data";
    {
        // The first store is saved by a start of its own.
        app::TicketVault svc(folder);
        svc.UsePin(std::string(kPin));
        svc.Change([](store::UserData& data) { reliability::fillStore(data, 0); });
        auto saved = mode == Mode::Rekey ? svc.SaveTicketsWithPin(std::string(kPin), true) : svc.SaveTickets();
        if (!saved) {
            std::fprintf(stderr, "first save: %s\n", saved.error().Text().c_str());
            return 1;
        }
    }

    std::mt19937_64 rng(seed);
    Figures f;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    bool ok = true;
    while (f.kills < kills && ok && std::chrono::steady_clock::now() < deadline) {
        ok = killOnce(folder, rng, maxDelayUs, mode, f);
    }
    // A start clears what the killed saves left beside data.cfg.
    int tempAfterStart = -1;
    if (ok) {
        app::TicketVault(folder).removeSaveLeftovers();
        ok = countFiles(folder, tempAfterStart);
    }
    std::printf("seed %llu: kills %d (during a save %d: old %d, new %d), corrupt %d, temporary files left %d, "
                "after a start %d\n",
                seed, f.kills, f.midSave, f.oldFile, f.newFile, f.corrupt, f.tempLeft, tempAfterStart);
    if (!ok || f.kills < kills || f.corrupt != 0 || tempAfterStart != 0) {
        std::fprintf(stderr, "FAILED%s\n", f.kills < kills ? ": fewer kills than asked for" : "");
        return 1;
    }
    return 0;
}
