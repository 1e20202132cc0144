#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

#include "tests/support/envguard.h"

namespace storetest {

// A private D-Bus session bus for the whole test program (GLib keeps one
// connection to the session bus per process, so the bus cannot change
// between tests). It has no service files, so nothing outside the test can
// be started on it. Points DBUS_SESSION_BUS_ADDRESS at it.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ready() const { return ready_; }

private:
    std::filesystem::path root_;
    pid_t bus_ = -1;
    bool ready_ = false;
};

// A gnome-keyring daemon on the session bus, unlocked by a test password,
// for as long as this object lives. The keyring's files live in a temporary
// folder and survive a restart of the daemon. Clears VESTREL_KEY_STORE while
// it lives.
class KeyringSession {
public:
    KeyringSession();
    ~KeyringSession();
    KeyringSession(const KeyringSession&) = delete;
    KeyringSession& operator=(const KeyringSession&) = delete;

    // Whether the bus and the daemon came up; a test fails on false.
    bool ready() const { return ready_; }

    void stopKeyring();
    bool startKeyring();  // unlocks the login keyring with the test password
    bool lockKeyring();   // locks the default collection, as a screen lock does

    // The device keys of the program that the keyring holds, locked ones too.
    int deviceKeyItems() const;

private:
    std::filesystem::path root_;
    pid_t keyring_ = -1;
    bool ready_ = false;
    std::optional<testsupport::ScopedEnv> keyStore_;
};

}  // namespace storetest
