#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace app {

class Clock;
class Timer;

// Puts one-time codes on the system clipboard for a short while. The copy is
// marked so that clipboard managers and histories leave it out, and taken
// off again after kKeepFor and when the program quits, unless the user has
// copied something else meanwhile. GUI thread only; the service owns one.
class SecretClipboard {
public:
    static constexpr std::chrono::seconds kKeepFor{30};

    // `clock` gives the timer and must outlive this object's timer, which
    // the service's shutdown stops before either goes.
    explicit SecretClipboard(Clock& clock);
    ~SecretClipboard();
    SecretClipboard(const SecretClipboard&) = delete;
    SecretClipboard& operator=(const SecretClipboard&) = delete;

    // Replaces what the clipboard holds by `text`, marked as a secret.
    void Copy(const QString& text);
    // Empties the clipboard when it still holds the text last copied here;
    // anything else on it is the user's and stays.
    void Clear();

private:
    void forget();

    Clock& clock_;
    QString copied_;
    std::shared_ptr<Timer> timer_;
    // Tells a timer's call, posted before a newer copy, that it is stale.
    std::uint64_t generation_ = 0;
    // Posted calls check it, since they may run after this object is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace app
