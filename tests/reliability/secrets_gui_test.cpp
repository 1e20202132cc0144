// A login request approved through the window, with logging on: the survey
// finds the request on a loopback push server, the login-request window
// opens, the user approves, the server checks the signed answer, and the
// result window closes itself; then the program shuts down. Afterwards no
// secret may be found in the log, in any file beside data.cfg (nor in clear
// inside it), or in the heap blocks any of the program's threads freed.
#include <QLabel>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "global/log.h"
#include "internal/app/tests/gui/pushfixture.h"
#include "secretcheck.h"
#include "tests/support/files.h"
#include "tests/support/freedscan.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

const std::string kUserPin = "508317";
const std::string kAccountSecret = "NB2HI4DTHIXS653XO4XGK6DBNVYGYZJOMNXW2LZQ";
const std::string kSigningKey = "signing-key-of-the-push-account-4e1a";
// Before the clock's start, inside the same 30-second step.
constexpr double kAsked = 1'699'999'990.25;

class PushSecretsStaySecret : public PushTest {
protected:
    PushSecretsStaySecret()
    {
        service->vault().UsePin(kUserPin);
        PushServer& server = newServer();
        addPushAccount(server, "Push Org", "uid-1", kSigningKey, kAccountSecret);
        server.Queue("uid-1", "s-1", "Login from 10.0.0.1", kAsked);
    }

    // From the first save to the shutdown; `code` gets the code the
    // approval carried.
    void approveThroughTheWindow(std::string& code)
    {
        PushServer& server = *servers.front();
        start();
        ASSERT_EQ(shownWindows().size(), 1u);
        advance(1s);  // the buttons come alive a second after the window appears
        code = referenceTotp(kAccountSecret, clock->Now());
        click("authConfirm");
        ASSERT_TRUE(server.WaitForAnswers(1));
        ASSERT_TRUE(drainUntil([this] { return count("authResultPopUp") == 1; }));
        EXPECT_TRUE(server.Answers().front().accepted) << server.Answers().front().problem;
        advance(4s);
        EXPECT_EQ(count("authResultPopUp"), 0);
        ASSERT_TRUE(workersDoneExceptSurvey());
        EXPECT_EQ(state(0), parseurl::StateApproved);

        // The shutdown is part of the run: the store frees its tickets.
        window.reset();
        drain();
        service.reset();
    }

    // The push state data.cfg holds after the run. Read by the test once
    // the run is over: its own copy of the tickets is not wiped.
    parseurl::StateAuthToken savedState()
    {
        store::Service saved;
        const auto opened = saved.DecryptData(kUserPin, salt, testsupport::ReadWholeFile(dir / "data.cfg"));
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().Text());
        return saved.Data.Tickets.empty() ? parseurl::StateUnset : saved.Data.Tickets.front()->PAT.State;
    }

    std::filesystem::path logFile = dir.parent_path() / (dir.filename().string() + "-log.txt");
};

std::vector<std::pair<std::string, std::string>> heldSecrets()
{
    return {
        {"PIN", kUserPin},
        {"account secret", kAccountSecret},
        {"push signing key", kSigningKey},
        {"derived key", reliability::DerivedKey(kUserPin)},
    };
}

TEST_F(PushSecretsStaySecret, NotInTheLogNorInFilesBesideTheTicketFile)
{
    std::string code;
    {
        reliability::CapturedLog log(logFile);
        approveThroughTheWindow(code);
        // The flow logs nothing when all goes well; this line shows that
        // what the program logs does reach the file looked at.
        global::Log("end of the run");
    }
    const std::string logText = testsupport::ReadWholeFile(logFile);
    std::filesystem::remove(logFile);
    EXPECT_NE(logText.find("end of the run"), std::string::npos) << "the log was not captured";
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(savedState(), parseurl::StateApproved);

    auto secrets = heldSecrets();
    secrets.emplace_back("code", code);
    const auto files = reliability::FilesUnder(dir, logFile);
    ASSERT_FALSE(files.empty());
    for (const auto& [name, secret] : secrets) {
        EXPECT_EQ(reliability::SecretIn(logText, secret), std::nullopt) << name << " in the log";
        for (const auto& file : files) {
            EXPECT_EQ(reliability::SecretIn(testsupport::ReadWholeFile(file), secret), std::nullopt)
                << name << " in " << file;
        }
    }
}

// One run per secret: a scan looks for one marker. The code is left out: six
// digits also occur by chance in freed memory.
class PushSecretsNotInFreedMemory : public PushSecretsStaySecret,
                                    public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(PushSecretsNotInFreedMemory, OverTheWholeRun)
{
    const auto& [name, secret] = GetParam();
    std::size_t hits = 0;
    {
        reliability::CapturedLog log(logFile);
        testsupport::FreedScan scan(secret, testsupport::FreedScan::AllThreads);
        std::string code;
        approveThroughTheWindow(code);
        hits = scan.Hits();
    }
    std::filesystem::remove(logFile);
    EXPECT_EQ(savedState(), parseurl::StateApproved);
    EXPECT_EQ(hits, 0u) << name << " left in " << hits << " freed blocks";
}

INSTANTIATE_TEST_SUITE_P(Secrets, PushSecretsNotInFreedMemory, ::testing::ValuesIn(heldSecrets()),
                         [](const auto& info) {
                             std::string id;
                             for (char c : info.param.first) {
                                 id += c == ' ' ? '_' : c;
                             }
                             return id;
                         });

}  // namespace
}  // namespace app::testing
