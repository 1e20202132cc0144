// The add-account flow against a real organisation server on 127.0.0.1 that
// answers "/register" with an AES-GCM-encrypted account.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/shared.h"
#include "app/shell/popup.h"
#include "client/tests/sealed.h"
#include "client/tests/testserver.h"
#include "guitest.h"
#include "store/service.h"
#include "tests/support/datahome.h"
#include "tests/support/files.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;
using clienttest::Reply;
using clienttest::TestServer;

constexpr char kPin[] = "135790";

class AddAccountTest : public GuiTest {
protected:
    AddAccountTest()
    {
        service->vault().UsePin(kPin);
        service->MainPage(window.get());
    }

    ~AddAccountTest() override
    {
        // No flow may outlive its test: the server goes before the service.
        server.Release();
        if (service) {
            EXPECT_TRUE(workersDone()) << "a flow is still running";
        }
    }

    // The activation link as the organisation hands it out.
    std::string link(const std::string& address) const
    {
        return "zorticket://{3f2a-11ee-b9d1}?address=" + address + "&key=" + clienttest::linkKey(key) + "&pinLen=6";
    }
    std::string link() const { return link(server.Address()); }

    // The decrypted account content the server delivers.
    static std::string content(const std::string& issuer, const std::string& name,
                               const std::string& secret = "JBSWY3DPEHPK3PXP")
    {
        return nlohmann::json{{"otp", "otpauth://totp/" + issuer + ":" + name + "?secret=" + secret + "&digits=6"},
                              {"tokenUID", "uid-" + name},
                              {"authkey", "signing-key"}}
            .dump();
    }
    Reply encrypted(const std::string& plain, const std::string& member = "mobileotp") const
    {
        return Reply{200, nlohmann::json{{member, clienttest::seal(key, plain).Text()}}.dump()};
    }
    void answer(const std::string& issuer, const std::string& name, const std::string& secret = "JBSWY3DPEHPK3PXP")
    {
        server.SetReply(encrypted(content(issuer, name, secret)));
    }

    // Opens the input pop-up from the page on screen, as the user would.
    void openInput()
    {
        click(window->Content()->objectName() == "startPage" ? "startAdd" : "addButton");
        ASSERT_TRUE(inputShown());
    }
    bool inputShown() { return shown("urlPopUp"); }
    bool shown(const QString& name)
    {
        drain();
        auto* w = window->findChild<QWidget*>(name);
        return w && w->isVisible();
    }
    void paste(const std::string& text)
    {
        openInput();
        find<QPlainTextEdit>("urlEntry")->setPlainText(QString::fromStdString(text));
        click("urlAdd");
    }
    // Waits for a loopback answer: runs the event loop until `done` holds,
    // within a generous bound.
    // Pastes the link for an account and waits for the flow to end.
    void addAccount(const std::string& issuer, const std::string& name,
                    const std::string& secret = "JBSWY3DPEHPK3PXP")
    {
        answer(issuer, name, secret);
        paste(link());
        ASSERT_TRUE(workersDone());
    }

    std::vector<parseurl::OtpURL> tickets()
    {
        std::vector<parseurl::OtpURL> out;
        for (const auto& item : service->vault().Iter()) {
            out.push_back(*item.Value);
        }
        return out;
    }
    // The tickets data.cfg holds, read back with the PIN.
    std::vector<parseurl::OtpURL> savedTickets()
    {
        store::Service saved;
        EXPECT_TRUE(saved.DecryptData(kPin, salt, testsupport::ReadWholeFile(dir / "data.cfg")));
        std::vector<parseurl::OtpURL> out;
        for (const auto& t : saved.Data.Tickets) {
            out.push_back(*t);
        }
        return out;
    }
    std::string countText()
    {
        auto* label = find<QLabel>("countLabel");
        return label ? label->text().toStdString() : std::string();
    }
    std::string page() { return window->Content()->objectName().toStdString(); }

    testsupport::ScopedDataHome dataHome;
    TestServer server;
    std::vector<unsigned char> key = clienttest::randomBytes(16);
};

TEST_F(AddAccountTest, FirstAccountReplacesTheStartPageAndASecondRaisesTheCount)
{
    ASSERT_EQ(page(), "startPage");
    addAccount("Org", "alice");
    EXPECT_EQ(page(), "mainPage");
    EXPECT_EQ(countText(), "Count: 1");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_FALSE(shown("urlPopUp"));
    EXPECT_FALSE(shown("activationPopUp"));

    // The request as the server saw it, and the ticket as it was stored.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Path, "/register");
    EXPECT_EQ(server.Requests()[0].Body, R"({"reqID":"3f2a11eeb9d1","pin":"","language":"en"})");
    const auto saved = savedTickets();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Issuer, "Org");
    EXPECT_EQ(saved[0].Account, "alice");
    EXPECT_EQ(saved[0].RawSecret, "JBSWY3DPEHPK3PXP");
    EXPECT_EQ(saved[0].AT.Address, server.Address());
    EXPECT_EQ(saved[0].AT.TypeAccount, "mobileotp");
    EXPECT_EQ(saved[0].AT.TokenUID, "uid-alice");

    addAccount("Org", "bob");
    EXPECT_EQ(page(), "mainPage");
    EXPECT_EQ(countText(), "Count: 2");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(savedTickets().size(), 2u);
}

TEST_F(AddAccountTest, DuplicateAsksAndOverwriteKeepsTheCountWhileDuplicateRaisesIt)
{
    addAccount("Org", "alice", "AAAAAAAA");
    addAccount("Org", "bob", "BBBBBBBB");

    // Same issuer and name as the first: the question, and no change yet.
    answer("Org", "alice", "CCCCCCCC");
    paste(link());
    ASSERT_TRUE(drainUntil([this] { return shown("dublicatePopUp"); }));
    EXPECT_FALSE(shown("activationPopUp"));
    EXPECT_TRUE(window->popupIsActive());
    EXPECT_EQ(tickets().size(), 2u);
    EXPECT_EQ(find<QLabel>("dublicateQuestion")->text(),
              "Overwrite or duplicate token? The existing token will be lost if overwritten.");

    // The question must be answered: Escape leaves it open; the focus starts
    // on the answer that loses nothing.
    EXPECT_EQ(window->focusWidget(), find<QPushButton>("duplicateButton"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(shown("dublicatePopUp"));

    click("overwriteButton");
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(countText(), "Count: 2");
    EXPECT_EQ(tickets()[0].RawSecret, "CCCCCCCC");
    EXPECT_EQ(tickets()[1].RawSecret, "BBBBBBBB");
    EXPECT_EQ(savedTickets()[0].RawSecret, "CCCCCCCC");
    EXPECT_FALSE(window->popupIsActive());

    answer("Org", "alice", "DDDDDDDD");
    paste(link());
    ASSERT_TRUE(drainUntil([this] { return shown("dublicatePopUp"); }));
    click("duplicateButton");
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(countText(), "Count: 3");
    ASSERT_EQ(savedTickets().size(), 3u);
    EXPECT_EQ(savedTickets()[2].RawSecret, "DDDDDDDD");
    EXPECT_EQ(savedTickets()[0].Account, savedTickets()[2].Account);
    EXPECT_FALSE(window->popupIsActive());
}

// The list changes while the question is open (the duplicate is withdrawn):
// "Overwrite" must not write where that ticket was.
TEST_F(AddAccountTest, OverwriteAfterTheDuplicateWentAppends)
{
    addAccount("Org", "alice", "AAAAAAAA");
    answer("Org", "alice", "CCCCCCCC");
    paste(link());
    ASSERT_TRUE(drainUntil([this] { return shown("dublicatePopUp"); }));
    service->vault().Change([&](store::UserData& data) {
        data.Tickets.clear();
    });

    click("overwriteButton");
    ASSERT_TRUE(workersDone());
    ASSERT_EQ(tickets().size(), 1u);
    EXPECT_EQ(tickets()[0].RawSecret, "CCCCCCCC");
    EXPECT_EQ(savedTickets().size(), 1u);
}

TEST_F(AddAccountTest, CancelDuringAHeldRequestEndsItAtOnceAndLeavesNothing)
{
    answer("Org", "alice");
    server.Hold();
    paste(link());
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(drainUntil([this] { return shown("activationPopUp"); }));
    EXPECT_EQ(find<QLabel>("activationHeading")->text(), "Account activation");
    EXPECT_TRUE(window->popupIsActive());

    click("activationCancel");
    EXPECT_FALSE(shown("activationPopUp"));
    EXPECT_FALSE(window->popupIsActive());
    // The server still holds its answer: the workers end because the
    // request was cancelled, not because it was answered.
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(page(), "startPage");
    EXPECT_TRUE(tickets().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "data.cfg"));
    EXPECT_FALSE(window->popupIsActive());
}

// Closing the program while the server holds its answer: the service's
// shutdown stops both workers at once instead of waiting for the server.
TEST_F(AddAccountTest, ShutdownDuringAHeldRequestEndsTheFlowAtOnce)
{
    answer("Org", "alice");
    server.Hold();
    paste(link());
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(drainUntil([this] { return shown("activationPopUp"); }));

    window.reset();
    drain();
    std::promise<void> ended;
    std::thread closing([this, &ended] {
        service.reset();
        ended.set_value();
    });
    const bool atOnce = ended.get_future().wait_for(10s) == std::future_status::ready;
    server.Release();  // lets a stuck request go, so the test ends either way
    closing.join();
    EXPECT_TRUE(atOnce) << "shutdown waited for the server";
    drain();  // what the workers posted finds no window and does nothing
}

// While the server takes its time, the window keeps taking events: the tap
// returned, the progress pop-up is up, and the late answer is still taken.
TEST_F(AddAccountTest, SlowServerKeepsTheWindowResponsive)
{
    answer("Org", "alice");
    server.Hold();
    paste(link());
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(drainUntil([this] { return shown("activationPopUp"); }));
    EXPECT_EQ(service->workers().Running(), 2u) << "the flow and its request";
    EXPECT_TRUE(find<QPushButton>("activationCancel")->isEnabled());

    server.Release();
    ASSERT_TRUE(workersDone());
    EXPECT_FALSE(shown("activationPopUp"));
    EXPECT_EQ(page(), "mainPage");
    EXPECT_EQ(countText(), "Count: 1");
}

TEST_F(AddAccountTest, WrongFormatKeepsTheInputPopUpOpenBehindTheDialog)
{
    paste("https://example.org/not-an-activation-link");
    ASSERT_TRUE(drainUntil([this] { return shown("errorDialogMessage"); }));
    EXPECT_EQ(find<QLabel>("dialogTitle")->text(), "Padding error");
    EXPECT_EQ(find<QLabel>("errorDialogMessage")->text(),
              "Invalid data format. Please check that the entered data is correct");
    EXPECT_TRUE(inputShown());
    EXPECT_TRUE(window->popupIsActive());

    click("dialogDismiss");
    EXPECT_TRUE(inputShown());
    EXPECT_EQ(find<QPlainTextEdit>("urlEntry")->toPlainText(), "https://example.org/not-an-activation-link");
    EXPECT_TRUE(find<QPushButton>("urlAdd")->isEnabled()) << "the corrected text can be added";
    EXPECT_TRUE(window->popupIsActive());
    EXPECT_TRUE(server.Requests().empty());

    click("urlCancel");
    EXPECT_FALSE(inputShown());
    EXPECT_FALSE(window->popupIsActive());
}

TEST_F(AddAccountTest, EmptyFieldGivesTheEmptyFieldDialog)
{
    openInput();
    EXPECT_TRUE(window->popupIsActive());
    click("urlAdd");
    EXPECT_EQ(service->workers().Running(), 0u) << "nothing to check";
    ASSERT_TRUE(shown("errorDialogMessage"));
    EXPECT_EQ(find<QLabel>("errorDialogMessage")->text(), "An empty field was detected! Please insert a link");
    click("dialogDismiss");
    EXPECT_TRUE(inputShown());
    EXPECT_TRUE(window->popupIsActive()) << "the input pop-up is still open";
    EXPECT_EQ(page(), "startPage");
}

// From the keyboard: Enter in the link field presses Add (here: the empty
// field's notice, and no line break in the field); Escape dismisses the
// notice as OK, then the input pop-up as Cancel.
TEST_F(AddAccountTest, EnterInTheLinkFieldAddsAndEscapeCancels)
{
    openInput();
    auto* entry = find<QPlainTextEdit>("urlEntry");
    ASSERT_TRUE(entry->hasFocus());
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(shown("errorDialogMessage"));
    EXPECT_EQ(entry->toPlainText(), "");

    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(shown("errorDialogMessage"));
    ASSERT_TRUE(inputShown());

    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(inputShown());
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(service->workers().Running(), 0u);
}

TEST_F(AddAccountTest, SaveFailureShowsTheErrorPageAndKeepsTheTicketInMemory)
{
    service->vault().SetFileReplacer([](const std::filesystem::path&, std::string_view) -> Status {
        return global::Fail("disk full");
    });
    addAccount("Org", "alice");
    ASSERT_EQ(page(), "errorPage");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Account was not saved!");
    EXPECT_EQ(find<QTextEdit>("errorText")->toPlainText(), "disk full");
    EXPECT_EQ(tickets().size(), 1u);
    EXPECT_FALSE(window->popupIsActive());

    click("backButton");
    EXPECT_EQ(page(), "mainPage");
    EXPECT_EQ(countText(), "Count: 1");
    EXPECT_FALSE(window->popupIsActive());
}

// Each bad input ends on the error page it calls for, stores nothing, and
// the way back ends the flow.
TEST_F(AddAccountTest, BadInputsShowTheirErrorAndStoreNothing)
{
    struct Case {
        const char* name;
        std::function<std::string()> prepare;  // the text to paste
        const char* title;
        const char* text;  // a part of the error's text
    };
    const Case cases[] = {
        {"spaces instead of a link", [] { return std::string("zorticket address http"); },
         "Invalid data!", "unsupported QR code format"},
        // Refused before anything is sent: a link is one line.
        {"a line break inside the address",
         [this] { return link(server.Address() + "\n/x"); }, "Invalid data!", "unsupported QR code format"},
        {"100 kB of text",
         [] { return "zorticket://" + std::string(100 * 1024, 'a') + " address http"; },
         "Invalid data!", "unsupported QR code format"},
        {"server down", [this] { return link(clienttest::ClosedAddress()); }, "Failed to activate account!",
         "Failed to connect"},
        {"500 with a message",
         [this] {
             server.SetReply(Reply{500, R"({"message":"request ID already used"})"});
             return link();
         },
         "Failed to activate account!", "request ID already used"},
        {"200 with garbage",
         [this] {
             server.SetReply(Reply{200, "<html>busy</html>"});
             return link();
         },
         "Failed to activate account!", "syntax error"},
        {"an account of an unknown kind",
         [this] {
             server.SetReply(encrypted(content("Org", "alice"), "mobilepush"));
             return link();
         },
         "Failed to activate account!", "holds no account"},
        {"an account that is not an otpauth link",
         [this] {
             server.SetReply(encrypted(R"({"otp":"https://example.org/totp/Org:alice?secret=AAAA"})"));
             return link();
         },
         "Invalid data!", "invalid data format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paste(c.prepare());
        ASSERT_TRUE(workersDone());
        ASSERT_EQ(page(), "errorPage");
        EXPECT_EQ(find<QLabel>("errorTitle")->text().toStdString(), c.title);
        const std::string text = find<QTextEdit>("errorText")->toPlainText().toStdString();
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_FALSE(shown("activationPopUp"));
        EXPECT_FALSE(shown("urlPopUp"));
        EXPECT_TRUE(tickets().empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "data.cfg"));
        EXPECT_FALSE(window->popupIsActive()) << "the error page is a page, with no pop-up over it";

        click("backButton");
        EXPECT_EQ(page(), "startPage");
        EXPECT_FALSE(window->popupIsActive());
    }
}

// In the Russian interface a network failure's page reads in Russian first,
// with the technical text unchanged on the lines below.
TEST_F(AddAccountTest, NetworkFailureReadsInTheInterfaceLanguageAboveTheTechnicalText)
{
    testsupport::ScopedLanguage russian("ru");
    struct Case {
        const char* name;
        std::function<std::string()> prepare;  // the link to paste
        std::string first;                     // the first line
        std::function<std::string()> rest;     // the start of the technical text
    };
    const std::string closed = clienttest::ClosedAddress();
    const Case cases[] = {
        {"server down", [&] { return link(closed); }, "Не удалось подключиться к серверу",
         [&] { return "Post \"" + closed + "/register\": "; }},
        {"503",
         [this] {
             server.SetReply(Reply{503, "busy", "text/plain"});
             return link();
         },
         "Сервер ответил ошибкой (код 503)", [] { return std::string("503 Service Unavailable"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paste(c.prepare());
        ASSERT_TRUE(workersDone());
        ASSERT_EQ(page(), "errorPage");
        EXPECT_EQ(find<QLabel>("errorTitle")->text().toStdString(), "Не удалось активировать аккаунт!");
        const std::string text = find<QTextEdit>("errorText")->toPlainText().toStdString();
        EXPECT_TRUE(text.starts_with(c.first + "\n" + c.rest())) << text;
        click("backButton");
        EXPECT_EQ(page(), "startPage");
    }
}

}  // namespace
}  // namespace app::testing
