#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/accountsScreen.h"
#include "app/core/autoLock.h"
#include "app/core/addTicket.h"
#include "app/core/clock.h"
#include "app/core/hotpmap.h"
#include "app/core/oneslot.h"
#include "app/core/pendingRequest.h"
#include "app/core/pinRules.h"
#include "app/core/statusmap.h"
#include "app/core/ticketVault.h"
#include "app/core/workers.h"
#include "client/pushauth/pushauth.h"
#include "client/updatetokens/updatetokens.h"
#include "global/error.h"

class QLabel;
class QMenu;
class QPushButton;
class QString;
class QToolBar;
class QWidget;
template <class T>
class QPointer;

namespace app {

class AccountCard;
class AccountList;
class AnswerUnderWay;
class PopUp;
class PushSurvey;
class SecretClipboard;
class SettingsMenu;
class ValidPasswordEntry;
class Window;

using global::Error;
using global::Result;
using global::Status;

// The settings file's content: {"language":"ru"}.
struct AppSettings {
    std::string Language;
};

// The application service: the ticket vault plus everything every page,
// timer and worker of the program hangs off.
class Service {
public:
    // Data folder "vestrel-2fa-desktop" under the user's configuration folder.
    Service();
    // A given data folder (tests use a temporary one).
    explicit Service(std::filesystem::path dataFolder);
    // Stops and joins every worker and timer first, while the store, the
    // clock and the pages they use are alive; then the window goes and the
    // PIN is wiped.
    ~Service();

    // The tickets, the PIN in use, the wrong-PIN count and data.cfg.
    TicketVault& vault() { return vault_; }
    const TicketVault& vault() const { return vault_; }
    // SaveTickets on a worker, for a change whose save may fail without
    // anyone being told: it stays in memory and reaches the file with the
    // next save that succeeds.
    void SaveTicketsLater();

    // --- settings -----------------------------------------------------------

    // settings.cfg opened for reading and writing, created when missing.
    Result<std::fstream> openSettingsFile(bool truncate) const;
    // Reads settings.cfg and sets the interface language.
    void LoadSettings();
    // Writes the current language to settings.cfg.
    Status SaveSettings();

    // --- state shared by pages and workers ----------------------------------

    // The last exchange with each push server, for the cards' status dots.
    StatusMap SM;


    // --- one-time codes (otpcode.cpp) ---------------------------------------

    // The code a card shows for the ticket at `position`: its TOTP code for
    // "totp", its HOTP code or mask for "hotp", and the empty text for another
    // kind, a position without a ticket or a ticket that cannot produce a code.
    // Without `now` the service clock gives the time.
    std::string updateOtpCode(std::int64_t position);
    std::string updateOtpCode(std::int64_t position, std::chrono::system_clock::time_point now);
    // The TOTP code of the ticket at `position`, whatever its kind.
    std::string updateTotpCode(std::int64_t position);
    std::string updateTotpCode(std::int64_t position, std::chrono::system_clock::time_point now);
    // The HOTP code of the ticket at `position` once hotpMap() has an entry
    // for it, the mask before that.
    std::string updateHotpCode(std::int64_t position);
    // The TOTP code of the first ticket of the server `address` whose
    // AT.TokenUID is `tokenUID`; empty when none is. Token UIDs are numbered
    // by each server on its own, so only the pair names one account.
    std::string totpToken(std::string_view address, std::string_view tokenUID);
    std::string totpToken(std::string_view address, std::string_view tokenUID,
                          std::chrono::system_clock::time_point now);
    // Advances the HOTP counter of the ticket at `position` (or of the
    // ticket object, while it is in the store) by one under the exclusive
    // lock, then saves the tickets. The save's failure is returned for the
    // caller to ignore: the counter stays advanced in memory and reaches the
    // file with the next save.
    Status incrementCounter(std::int64_t position);
    Status incrementCounter(const WeakTicket& ticket);

    // --- window and pages (GUI files) ---------------------------------------

    // Creates the GUI application with the program's theme and the master
    // window: the alert window when another copy runs, else the first page
    // chosen from data.cfg (Init).
    Status New(bool anotherCopyRuns);
    // Shows the PIN entry page when data.cfg has content, the set-PIN page
    // when it is empty or missing.
    Status Init(Window* window);
    // Runs the event loop until the master window closes; the exit code.
    int Run();
    // Ends the event loop with `code`.
    void quit(int code);
    Window* MasterWindow() const;

    // Time and timers of every page and worker; tests set a ManualClock.
    Clock& clock() const { return *clock_; }
    void SetClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }
    // The owner of every worker thread; see workers.h for the rules tasks
    // follow.
    Workers& workers() { return workers_; }
    // Where copied codes go (shell/secretClipboard.cpp); made at its first
    // use, on the service clock. GUI thread.
    SecretClipboard& secretClipboard();
    // The push survey's workers' flags, its login-request windows and the
    // user's answer under way (push/pushSurvey.h); made at its first use,
    // from any thread.
    PushSurvey& pushSurvey();

    // The accounts leave the screen (see AccountsScreen), which ends the list
    // refresh; when the store holds tickets, also stops the auto-lock
    // countdown and tells every survey worker to end.
    void leaveMainPage();
    // Whether the accounts are on screen and whether the program is locked;
    // MainPage shows the lock page instead while it is.
    AccountsScreen accountsScreen;

    // Pages return a widget that the caller puts into the window.
    QWidget* pinPage(Window* window, PinPageState state, std::string data);
    QWidget* setPinPage(Window* window, bool pinChange);
    void MainPage(Window* window);
    QWidget* alertPage();

    // --- PIN pages (pinPage.cpp, setPinPage.cpp, pinLockoutPage.cpp) -------

    // The PIN entry page of `state` with the toolbar its mode has: none at
    // start-up, a back arrow to the main page for a change, a plain title
    // after the auto-lock.
    QWidget* pinPageContent(Window* window, PinPageState state, std::string data);
    // One check of the typed PIN against the stored text `data`.
    void validatePassword(PinPageState state, const std::string& data, Window* window, QPushButton* btn,
                          QPushButton* warningBtn, QLabel* labelPinError, ValidPasswordEntry* entry);
    // Tells the user that a check failed: a pop-up for a wrong PIN, the error
    // page for anything else (`err` empty: nothing to add to its title).
    void checkValidPadding(const std::optional<Error>& err, Window* window, PinPageState state,
                           const std::string& data);
    void errorPinPopUp(const std::string& title, Window* window);
    // Makes `text` the PIN in use, saves the store under it and shows the
    // main page.
    void savePin(const QString& text, Window* window, bool pinChange);
    // The 30-second lockout after the `n`th wrong PIN.
    void pinErrorLabel(int n, QLabel* label, ValidPasswordEntry* entry, QPushButton* btn, QPushButton* warningBtn);
    void updateTimer(int n, int remaining, QLabel* label);
    // Deletes every account and returns the page that says so.
    QWidget* tenFalsePinPadding(Window* window);

    // --- main page (shell/mainPage.cpp) -------------------------------------

    // The page shown when the store holds no account.
    QWidget* StartPage(Window* window);
    // The settings menu with its three entries, owned by the page that shows
    // it (or, from the start page, by itself until it closes); it shows itself
    // at (6, 40) of the window.
    SettingsMenu* settingMenu(Window* window);

    // --- account list (accounts/listOTp.cpp, accounts/cardOtp.cpp) ---------

    // What a card shows of its ticket besides the code.
    struct CardData {
        std::string Issuer;
        std::string Account;
        std::string Type;
        // The TOTP time step in seconds as stored.
        std::int64_t Period = 0;
    };

    // The scrolling list of account cards. Its once-a-second redraw ends
    // when the accounts leave the screen or the list goes.
    AccountList* otpList(Window* window);
    // Starts the list's once-a-second redraw on the service clock; returns
    // its stop, which is safe to call more than once and from any thread.
    std::function<void()> updateList(AccountList* list);
    // Redraws the account list and its count label in `window` at once,
    // after the store changed; nothing when the window shows another page.
    // GUI thread.
    void refreshAccounts(Window* window);
    // "Count: N" into the count label.
    void updateLabel(QLabel* label);
    // Fills `card` for the ticket at `position`, whose texts are `data`:
    // which buttons it shows, their states, the status dot, the account
    // label and a TOTP card's time bar.
    void cardOtp(std::int64_t position, const std::string& code, const CardData& data, AccountCard* card);

    // --- card data (core/cardData.cpp) ---------------------------------------

    // The texts of the ticket at `position`; all empty when there is none.
    CardData returnCardData(std::int64_t position);
    // True when the ticket at `position` is a push account.
    bool checkTypeAccount(std::int64_t position);
    // The status dot of the ticket at `position`: its server's last state
    // for a push account that has one, else gray without an error.
    StateColor checkColorState(std::int64_t position);

    // --- HOTP next-code button (core/hotpButton.cpp) ------------------------

    // The press of a HOTP card's next-code button on the row `position`:
    // advances and saves the counter of the ticket there, reveals its code
    // and rests its button (disableBtn), all by the ticket object. Nothing
    // for a row without a ticket.
    void nextHotpCode(std::int64_t position);
    // Rests the next-code button of `ticket` for about six seconds on the
    // service clock.
    void disableBtn(const WeakTicket& ticket);
    // Which HOTP cards show their code and which rest, by ticket, for this
    // run of the program.
    HotpMap& hotpMap() { return hotpMap_; }
    // The entry of hotpMap() for the ticket at `position`; nothing for a
    // position without a ticket.
    std::optional<bool> hotpStateAt(std::int64_t position);
    // The ticket at `position`, held weakly; empty when there is none.
    WeakTicket weakTicketAt(std::int64_t position);

    // --- account removal (accounts/removedToken.cpp) ------------------------

    // Deletes the ticket at `position` and saves. `removeUser`: the user
    // asked for it from the card, so a failed save is shown on the error
    // page (else it is logged).
    void removeToken(std::int64_t position, bool removeUser, Window* window);
    // The same for a ticket object, wherever it stands by now; nothing
    // happens to the store when it is already gone.
    void removeTicket(const store::TicketRef& ticket, bool removeUser, Window* window);
    // Deletes the first ticket of the server `address` whose AT.TokenUID is
    // `tokenUID` (an empty one matches none), found and removed in one locked
    // step, then saves as removeToken does for a server's removal. False when
    // no ticket of that server has it.
    bool removeTokenUID(const std::string& address, const std::string& tokenUID, Window* window);

    // --- removed-tokens sync (accounts/removeTokenSurvey.cpp) ---------------

    // Once per start, after the start-up unlock: asks every server of a
    // ticket with a token UID which of its tokens it has withdrawn
    // (removeAccount per server). GUI thread.
    void removeTokenSurvey(Window* window);
    // On a worker of its own: asks `address` about `tokenUIDs` and deletes
    // the tickets of the tokens it lists. A failed request is logged, nothing
    // else. Returns at once.
    void removeAccount(const std::string& address, std::vector<std::string> tokenUIDs, Window* window);

    // --- add-account flow (accounts/getOTP.cpp) -----------------------------

    // Opens the manual-input pop-up for an activation link.
    void openUrlPopUp(Window* window);
    // The whole add flow for one pasted link, run on a worker: parse it, ask
    // the server on a second worker while the progress pop-up shows, store
    // the ticket, save, and refresh the main page. Every outcome is shown
    // through `window` on the GUI thread; `stop` ends the wait at shutdown.
    void getOtp(std::string link, QPointer<Window> window, std::stop_token stop);
    // Shows the progress pop-up of an activation; its cancel button hides it
    // and requests `cancel`, which ends the request at once. GUI thread.
    PopUp* activationPopUp(Window* window, std::stop_source cancel);

    // --- duplicate accounts (accounts/dublicateToken.cpp, core/addTicket.cpp)

    // The position of the first ticket with the same issuer and account name
    // as `ticket`, and whether there is one.
    std::pair<std::int64_t, bool> checkDublicateToken(const parseurl::OtpURL& ticket);
    // Asks whether the new `ticket` overwrites the one at `position` or is
    // added beside it; either answer stores it and reports AddOutcome::Add to
    // `outcome`. GUI thread.
    void overWrtDbtTokenPopUp(std::int64_t position, store::TicketRef ticket, Window* window,
                              std::shared_ptr<OneSlot<AddOutcome>> outcome);
    // Appends `ticket` to the store's list under the exclusive lock.
    void appendTicket(store::TicketRef ticket);
    // Puts `ticket` in place of the one at `position` when that is still the
    // same account, else appends it (see overwriteOrAppend). True when it
    // replaced.
    bool overwriteTicket(std::int64_t position, store::TicketRef ticket);

    // --- lock period and auto-lock (core/lockPeriod.cpp,
    //     settings/selectionPinCodePeriod.cpp, settings/lockApplication.cpp)

    // The lock period page: a drop-down of the periods, whose choice is set
    // and saved at once.
    QWidget* selectionPINcodePeriodPage();
    // The seconds of a period label of the current language; 0 (the
    // default period) for a label that is none of them.
    std::int64_t savePeriod(std::string_view label) const;
    // The label of the current Period in the current language.
    std::string choiseLabel();
    // Starts the auto-lock countdown, ending the one before (autoLock.Stop()
    // ends it). When it runs out the window shows the PIN entry page in
    // locked mode; the lock hides `menu`.
    void verifyPassword(QMenu* menu, Window* window);
    // Locks: the PIN entry page in locked mode, or the error page when
    // data.cfg cannot be read, whose back arrow tries again. `menu` (may be
    // null) is hidden.
    void lockApplication(QMenu* menu, Window* window);
    // The countdown started last; its Stop may come from any thread, as
    // often as it likes.
    AutoLock autoLock;

    // --- language page (settings/selectLanguagePage.cpp) --------------------

    // The language page: a drop-down of the two languages and a save button
    // that switches the interface, writes settings.cfg and rebuilds the main
    // page.
    QWidget* selectionLanguagePage(Window* window);

    // --- push tickets (core/pushTickets.cpp) --------------------------------

    // A push ticket found by a query: its position and the
    // ticket object itself, which later changes go to.
    struct PushTicket {
        bool found = false;
        std::int64_t position = 0;
        store::TicketRef ticket;
    };
    // The first push ticket whose PAT.State is `state`. A ticket in
    // StateRequestShown means a login-request window is on screen.
    PushTicket checktokenState(parseurl::StateAuthToken state);
    // The first push ticket of the server `address` whose AT.TokenUID is
    // `tokenUID`. Another server's ticket with the same token UID is never
    // found: a server acts only on its own accounts.
    PushTicket checkPushtokenUID(std::string_view address, std::string_view tokenUID);
    // True when the found ticket belongs to the server `address`.
    bool checkAddress(const PushTicket& shown, std::string_view address);
    // The first ticket of any kind of the server `address` whose
    // AT.TokenUID is `tokenUID`, or null.
    store::TicketRef ticketByTokenUID(std::string_view address, std::string_view tokenUID);
    // Changes of a ticket's push state, under the exclusive lock; nothing for
    // a null ticket. They reach the file with the next save.
    void setPushState(const store::TicketRef& ticket, parseurl::StateAuthToken state);
    void setGenTime(const store::TicketRef& ticket, std::chrono::sys_seconds end);

    // --- push survey (push/authServey.cpp) ----------------------------------

    // Starts one survey worker per push server of the store, or lets the
    // living one of a server go on.
    void authSurvey(Window* window);
    // Hands the server of a ticket that was just added to the survey when
    // `kind` is Push: a worker starts for it unless one is alive.
    void newAuthSurverRequest(const std::string& address, parseurl::AccountKind kind,
                              const std::string& tokenUID, Window* window);
    // The survey worker of `address`: asks the server for pending login
    // requests about `tokenUIDs`, hands the answer to the GUI thread, pauses
    // three seconds and asks again while its flag stays set. Returns at once.
    void authSurverRequest(const std::string& address, std::vector<std::string> tokenUIDs, Window* window);
    // Tells every survey worker to end after its pause. Any thread.
    void stopPushSurvey();
    // A login-request window is on screen, or the user's answer to one is
    // under way. GUI thread.
    bool loginRequestOnScreen();
    // What one answer of `address` changes: the server's colour, the window
    // on screen, a new window. GUI thread.
    void surveyAnswer(const std::string& address, const updatetokens::Reply& reply, Window* window);
    // Opens the login-request window for the first listed request whose
    // token a push ticket holds, when no window is on screen. GUI thread.
    void openPushPopUp(const client::List& list, const std::string& address, Window* window);
    // Whether this server's window on screen gives way to what it lists now:
    // true, and the window withdrawn, when the first listed token is none of
    // ours. GUI thread.
    bool checkAvailabilityPushToken(const client::List& list, const std::string& address);
    // Hides the window of `address` and takes it out of the survey's
    // registry. GUI thread.
    void hidePushPopUp(const std::string& address);
    // Makes the login-request window `popup` of `address` close when the
    // accounts leave the screen, its ticket withdrawn. GUI thread.
    void closeWithTheAccounts(PopUp* popup, const std::string& address, const store::TicketRef& ticket);

    // --- login-request window (push/pushAuthPopUp.cpp, push/pushAnswer.cpp)

    // The details of a login request: the five rows shown in its windows.
    using RequestDetails = std::array<std::string, 5>;
    // The login-request window for `request` about the push ticket `shown`,
    // built but not shown; null for a request that is not one (see
    // readPendingRequest). Sets the ticket to StateRequestShown and starts the
    // wait countdown after a recent approval. GUI thread.
    PopUp* pushAuthPopUp(const PushTicket& shown, const std::string& address, const nlohmann::json& request,
                         Window* window);
    // The answer's fields: "tokenUID" and "sessionID" of the request,
    // "address" and "authkey" of `record`.
    pushauth::AnswerData dataForRequest(const PendingRequest& request, const store::TicketRef& record);
    // `text`, a blank and the seconds phrase of `n` into `label`.
    static void updateAuthTimer(int n, const std::string& text, QLabel* label);
    // Sends the user's answer on a worker while the checking window shows,
    // then shows the result window, or the error page when it failed. For an
    // approval, the end of the current time step of `period` becomes the
    // ticket's GenTime. The answer counts as under way for the survey until
    // its outcome is recorded. GUI thread.
    void requestWithResponse(store::TicketRef ticket, std::int64_t period, const std::string& resultText,
                             bool approve, pushauth::AnswerData data, parseurl::StateAuthToken finalState,
                             const RequestDetails& details, Window* window);
    // The checking window with its endless progress bar, shown.
    PopUp* checkPushAuth(const RequestDetails& details, Window* window);
    // The result window, shown; it closes itself after four seconds and
    // then sets `finalState`, saves and settles
    // `answer`.
    void finalPushAuthPopUp(std::shared_ptr<AnswerUnderWay> answer, store::TicketRef ticket,
                            const std::string& resultText, parseurl::StateAuthToken finalState,
                            const RequestDetails& details, Window* window);

    // A toolbar whose back arrow shows the main page and then runs `action`.
    QToolBar* goBackToolBar(const std::string& title, std::function<void()> action, Window* window);
    // The error page's toolbar: a back arrow that shows `back` (the main page
    // when empty) and then runs `action`, and a copy action for `text`.
    QToolBar* goErrToolBar(const std::string& text, std::function<void()> action, Window* window,
                           std::function<void()> back = {});
    // Replaces the window's content by the error page; see goErrToolBar for
    // `action` and `back`. With `leavingMainPage` the main page's activities
    // are stopped first.
    void errorPage(bool leavingMainPage, const std::string& title, const std::optional<Error>& err,
                   std::function<void()> action, Window* window, std::function<void()> back = {});
    // A modal dialog with the message and an "OK" button that runs `action`.
    void simpleErrorDialog(const std::string& title, const std::string& message, std::function<void()> action,
                           Window* window);

private:
    // First, so that it outlives every worker, timer and page that reads it.
    TicketVault vault_;
    // Before the GUI and the clock, so it outlives the cards that read it and
    // the rest timers that change it.
    HotpMap hotpMap_;

    // The Qt application and the master window, made by New (shell/app.cpp)
    // together with their deleter, so this Qt-free side never needs to know
    // what they are.
    struct Gui;
    std::unique_ptr<Gui, void (*)(Gui*)> gui_{nullptr, nullptr};
    std::unique_ptr<SecretClipboard, void (*)(SecretClipboard*)> secretClipboard_{nullptr, nullptr};
    std::once_flag pushSurveyOnce_;
    std::unique_ptr<PushSurvey, void (*)(PushSurvey*)> pushSurvey_{nullptr, nullptr};
    // Declared after the GUI, so it is destroyed first: its timers are
    // stopped before the window goes.
    std::shared_ptr<Clock> clock_ = NewRealClock();
    Workers workers_;
};

}  // namespace app
