/*
 * Runs a D-Bus session bus and a gnome-keyring daemon as child processes for tests of secret
 * storage. The bus has to come first: its constructor puts the bus address into the environment,
 * and the keyring's constructor gives up when that variable is missing. Each daemon is started
 * through spawn(), judged ready by polling with waitFor(), and ended with stop() before its
 * temporary folder is removed. Locking and counting go through libsecret, which opens a new
 * service proxy for every call.
 */
#include "keyringsession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libsecret/secret.h>


namespace storetest {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Goes to the daemon without its terminating zero: sizeof counts 22 bytes, so 21 are written.
constexpr char kPassword[] = "test keyring password";

std::optional<std::string> envOf(const char* name)
{
    // Copied at once, since a later setenv may invalidate the pointer. A variable set to nothing
    // gives an empty string, not nullopt, so value_or() does not replace it.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Starts `argv` with `env`, its standard input from `stdinFd` (or
// /dev/null), its output discarded. The child is killed when this process
// ends, even by a crash, so no daemon outlives a test run.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdinFd = -1)
{
    // Built before the fork: the child may only make async-signal-safe calls.
    std::vector<char*> args;
    // The pointers borrow from `argv` and `env`, which therefore must stay unchanged until the
    // exec.
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    // Taken before the fork so that the child can tell a parent that died before prctl() took
    // effect; no death signal would come for that one. The kernel ties the signal to the thread
    // that forks, so call this from a thread that lives as long as the daemon should.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;  // the child's pid, or -1
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);  // the parent is already gone
    }
    // A failed exec shows only as exit code 127 in the child. The caller still gets a valid pid
    // and notices a missing program when its waitFor() runs out.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(stdinFd >= 0 ? stdinFd : null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
}

void stop(pid_t& pid)
{
    // The check also matters for kill() itself: a pid of -1 would signal every process the user
    // may signal, and 0 the whole process group. Resetting to -1 below makes a second stop() do
    // nothing.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
}

// Polls in short steps until `ready` holds, for at most ten seconds: the
// daemons need a moment to come up.
template <typename F>
bool waitFor(F ready)
{
    // 1000 sleeps of 10 ms make the ten seconds; the time `ready` itself takes is added to that.
    for (int i = 0; i < 1000; ++i) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

SecretService* openService()
{
    // A new proxy instead of libsecret's shared one, so no session with an earlier daemon is
    // carried over a restart. Null on failure; the caller owns the reference.
    return secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
}

}  // namespace

std::filesystem::path makeTempFolder(const char* prefix)
{
    // mkdtemp() replaces the six X in place, so the string must be writable. The folder is made
    // with mode 0700.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).native();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

PrivateSessionBus::PrivateSessionBus()
{
    root_ = makeTempFolder("bus");
    if (root_.empty()) {
        return;
    }
    const fs::path socket = root_ / "bus";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon reads it.
    std::ofstream(root_ / "bus.conf") << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                         "<busconfig>\n"
                                         "  <type>session</type>\n"
                                         "  <listen>unix:path="
                                      << socket.native()
                                      << "</listen>\n"
                                         "  <auth>EXTERNAL</auth>\n"
                                         "  <policy context=\"default\">\n"
                                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                         "    <allow eavesdrop=\"true\"/>\n"
                                         "    <allow own=\"*\"/>\n"
                                         "  </policy>\n"
                                         "</busconfig>\n";
    // --nofork keeps the daemon our direct child, so `bus_` is the process that stop() must
    // signal.
    bus_ = spawn({"dbus-daemon", "--nofork", "--config-file=" + (root_ / "bus.conf").native()},
                 {"PATH=" + envOf("PATH").value_or("/usr/bin:/bin")});
    if (bus_ < 0 || !waitFor([&] { return fs::exists(socket); })) {
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket.native()).c_str(), 1);
    // GLib ends the process when its session bus goes away; here the bus
    // goes first, at the end of the run.
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (connection == nullptr) {
        return;
    }
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    g_object_unref(connection);
    ready_ = true;
}

PrivateSessionBus::~PrivateSessionBus()
{
    stop(bus_);
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

KeyringSession::KeyringSession()
{
    root_ = makeTempFolder("keyring");
    // startKeyring() builds a string straight from this variable, which must not be null there.
    if (root_.empty() || std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        return;
    }
    for (const char* sub : {"home", "data", "runtime"}) {
        fs::create_directory(root_ / sub);
        fs::permissions(root_ / sub, fs::perms::owner_all);
    }
    keyStore_.emplace("VESTREL_KEY_STORE", std::nullopt);
    ready_ = startKeyring();
}

KeyringSession::~KeyringSession()
{
    stopKeyring();
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

bool KeyringSession::startKeyring()
{
    int pipeFds[2];
    // Close-on-exec matters for the write end: a daemon that inherited it would never see the end
    // of its own input, where the password ends.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {  // dup2 clears it on the child's stdin
        return false;
    }
    // Needs a stopped keyring, as the old pid is overwritten here. The folders under `root_` are
    // the same for every start, so a restarted daemon finds the earlier files.
    keyring_ = spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"},
                     {"PATH=" + envOf("PATH").value_or("/usr/bin:/bin"),
                      "DBUS_SESSION_BUS_ADDRESS=" + std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")),
                      "HOME=" + (root_ / "home").native(), "XDG_DATA_HOME=" + (root_ / "data").native(),
                      "XDG_RUNTIME_DIR=" + (root_ / "runtime").native()},
                     pipeFds[0]);
    ::close(pipeFds[0]);
    (void)::write(pipeFds[1], kPassword, sizeof kPassword - 1);
    ::close(pipeFds[1]);
    if (keyring_ < 0) {
        return false;
    }
    // Ready once the default collection is there and unlocked.
    return waitFor([] {
        SecretService* service = openService();
        if (service == nullptr) {
            return false;
        }
        SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                        SECRET_COLLECTION_NONE, nullptr, nullptr);
        const bool unlocked = collection != nullptr && !secret_collection_get_locked(collection);
        if (collection != nullptr) {
            g_object_unref(collection);
        }
        g_object_unref(service);
        return unlocked;
    });
}

void KeyringSession::stopKeyring() { stop(keyring_); }

bool KeyringSession::lockKeyring()
{
    SecretService* service = openService();
    if (service == nullptr) {
        return false;
    }
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
    bool locked = false;
    if (collection != nullptr) {
        GList* objects = g_list_append(nullptr, collection);
        // The call returns how many objects it locked; the list holds one, so 1 is success.
        locked = secret_service_lock_sync(service, objects, nullptr, nullptr, nullptr) == 1;
        g_list_free(objects);
        g_object_unref(collection);
    }
    g_object_unref(service);
    return locked;
}

int KeyringSession::deviceKeyItems() const
{
    SecretService* service = openService();
    if (service == nullptr) {
        return -1;
    }
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("application"), const_cast<char*>("vestrel-2fa-desktop"));
    // A failed search also gives a null list and so a count of 0; -1 is returned just for a
    // service that cannot be opened.
    GList* items = secret_service_search_sync(service, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
    const int count = static_cast<int>(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    return count;
}

}  // namespace storetest
