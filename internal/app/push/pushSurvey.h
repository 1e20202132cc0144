#pragma once

#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/core/accountsScreen.h"
#include "app/core/workFlags.h"

namespace app {

class AnswerUnderWay;
class PopUp;

// What the push survey keeps between its workers, its answers and the
// user's answer to a login request: the flags of the per-server workers,
// the login-request window open for each server, and the answer under way.
// The service owns one (Service::pushSurvey) from its first use until after
// its workers, timers and window are gone.
//
// Threads: the workers use only workFlags() and questionFor(); everything
// else runs on the GUI thread, which alone touches the windows.
class PushSurvey {
public:
    explicit PushSurvey(const AccountsScreen& screen);
    PushSurvey(const PushSurvey&) = delete;
    PushSurvey& operator=(const PushSurvey&) = delete;

    // Server address -> whether its survey worker is to keep running and
    // whether one is alive (see WorkFlags).
    WorkFlags& workFlags() { return workFlags_; }

    // --- what a survey answer may do ---------------------------------------

    // The showing of the accounts a question to a server is asked for, taken
    // before it goes out. Any thread.
    AccountsScreen::Epoch questionFor() const { return screen_.Current(); }
    // Whether the answer to a question asked for `asked` may change what is
    // on screen: only while that showing lasts, so an answer that comes back
    // after the accounts left (a settings page, the lock) opens nothing, even
    // once they are back.
    bool answerMayShow(AccountsScreen::Epoch asked) const { return screen_.OnScreen(asked); }

    // --- login-request windows (GUI thread) ---------------------------------

    // `popup` is the login-request window of `address`, in place of any
    // window it had.
    void registerWindow(const std::string& address, PopUp* popup);
    // Takes the window of `address` out of the registry and returns it; null
    // when it had none or the window is already gone.
    PopUp* forgetWindow(const std::string& address);
    // A login-request window is on screen, or the user's answer to one is
    // under way (its checking or result window, or the error page about it).
    bool loginRequestOnScreen() const;

    // --- the user's answer --------------------------------------------------

    // Marks the user's answer to a login request as under way until the
    // marker is settled or destroyed, whichever comes first. Meanwhile the
    // survey leaves the ticket's state alone: the answer's
    // own windows are on screen, and its outcome sets the state when known.
    std::shared_ptr<AnswerUnderWay> beginAnswer();
    bool answerUnderWay() const;
    // The error page of a refused answer is on screen.
    bool errorWindowShown() const;

private:
    friend class AnswerUnderWay;

    // The answer's state outlives the survey in any marker still held by a
    // queued call that is dropped later.
    struct AnswerState {
        mutable std::mutex mu;
        std::uint64_t last = 0;      // the id of the last answer begun
        std::uint64_t underWay = 0;  // 0: none
        bool errorShown = false;
    };

    const AccountsScreen& screen_;
    WorkFlags workFlags_;

    // Server address -> its window. Workers never see it, but the window can
    // be closed and deleted by the user at any moment: a QPointer turns null
    // then instead of dangling.
    mutable std::mutex windowsMu_;
    std::map<std::string, QPointer<PopUp>> windows_;

    std::shared_ptr<AnswerState> answer_ = std::make_shared<AnswerState>();
};

// One answer of the user to a login request, from the press of a button
// until its outcome is settled. Settling an answer that a newer one has
// replaced changes nothing.
class AnswerUnderWay {
public:
    ~AnswerUnderWay();
    AnswerUnderWay(const AnswerUnderWay&) = delete;
    AnswerUnderWay& operator=(const AnswerUnderWay&) = delete;

    // The server refused the answer and the error page about it shows; it
    // is settled when the user leaves that page.
    void showError();
    // The outcome is known and recorded: the survey may act on the ticket
    // again. Safe to call more than once, from any thread.
    void settle();

private:
    friend class PushSurvey;
    AnswerUnderWay(std::shared_ptr<PushSurvey::AnswerState> state, std::uint64_t id);

    std::shared_ptr<PushSurvey::AnswerState> state_;
    std::uint64_t id_;
};

}  // namespace app
