// The main flows of the program with logging on: setting the PIN, a wrong
// and a right unlock, adding an account from an activation link, showing its
// code, and answering a login request. Afterwards no secret may be found in
// the log, in any file beside data.cfg (nor in clear inside it), or in the
// heap blocks the flows freed.
//
// The flows are the service's own operations that the pages call, run in
// order without the GUI. The approval step covers the answer client; the
// survey, the login-request window and an approval through it are in
// secrets_gui_test.cpp.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/service.h"
#include "client/pushauth/pushauth.h"
#include "client/zorticket/zorclient.h"
#include "app/core/shared.h"
#include "global/wipe.h"
#include "internal/client/tests/sealed.h"
#include "internal/client/tests/testserver.h"
#include "parseurl/parseOtpauthURL.h"
#include "parseurl/parseZorticketURL.h"
#include "secretcheck.h"
#include "store/service.h"
#include "tests/support/files.h"
#include "tests/support/fixedkey.h"
#include "tests/support/freedscan.h"

namespace {

namespace fs = std::filesystem;

const std::string kPin = "731946";
const std::string kWrongPin = "731947";
const std::string kSecret = "KRSXG5CTMVRXEZLUKRSXG5CTMVRXEZLU";
const std::string kSecretBytes = "TestSecretTestSecret";  // what kSecret encodes
const std::string kAuthkey = "push-signing-key-9d2f71c3";

using reliability::CapturedLog;
using testsupport::ReadWholeFile;

struct Secrets {
    std::vector<unsigned char> contentKey = clienttest::randomBytes(16);
    std::string derivedKey = reliability::DerivedKey(kPin);
    std::string code;  // the code shown for the account

    // Every secret by name, the code only once it has been shown.
    std::vector<std::pair<std::string, std::string>> All() const
    {
        std::vector<std::pair<std::string, std::string>> all{
            {"PIN", kPin},
            {"wrong PIN", kWrongPin},
            {"account secret", kSecret},
            {"push signing key", kAuthkey},
            {"content key", clienttest::linkKey(contentKey)},
            {"derived key", derivedKey},
        };
        if (!code.empty()) {
            all.emplace_back("code", code);
        }
        return all;
    }
};

class SecretsStaySecret : public ::testing::Test {
protected:
    // What the user and the server hand the program, made before a scan
    // starts and kept until it ends, so the scan sees only the program's own
    // copies of the secrets.
    struct Inputs {
        clienttest::TestServer server;
        std::string activationAnswer;
        std::string linkText;
        pushauth::AnswerData approval;

        explicit Inputs(const Secrets& s)
        {
            const std::string content = R"({"otp":"otpauth://totp/Corp:dave?secret=)" + kSecret +
                                        R"(&digits=6","tokenUID":"tok-1","authkey":")" + kAuthkey + R"("})";
            activationAnswer = R"({"mobileauth":")" + clienttest::seal(s.contentKey, content).Text() + R"("})";
            linkText = "zorticket://0f1e2d3c?address=" + server.Address() + "&key=" +
                       clienttest::linkKey(s.contentKey) + "&pinLen=6";
            approval = {{"tokenUID", "tok-1"}, {"sessionID", "sess-1"}, {"address", server.Address()},
                        {"authkey", kAuthkey}, {"totp", std::string(6, ' ')}};
        }
    };

    // Runs every flow once against a fresh data folder.
    void runFlows(Secrets& s, Inputs& in)
    {
        fs::remove_all(folder);

        // Set the PIN: the first save of an empty store.
        {
            app::Service svc(folder);
            svc.vault().UsePin(kPin);
            ASSERT_TRUE(svc.vault().SaveTickets());
        }

        app::Service svc(folder);
        // A wrong PIN, then the right one.
        auto text = svc.vault().getData();
        ASSERT_TRUE(text);
        ASSERT_TRUE(svc.vault().OpenTickets(kWrongPin, *text).error().Is(store::ErrInvalidPadding));
        ASSERT_TRUE(svc.vault().OpenTickets(kPin, *text));
        svc.vault().UsePin(kPin);

        // Add an account from an activation link, as the add flow does: the
        // link's key is wiped once the request is done, and what the request
        // gives back is dropped before the account is stored.
        {
            in.server.SetReply({200, in.activationAnswer});
            auto link = parseurl::AddZorticket(in.linkText);
            ASSERT_TRUE(link) << link.error().Text();
            auto answer = zorticket::ZorClient{}.ZorClientRequest(*link, {});
            global::Wipe(link->Key);
            ASSERT_TRUE(answer) << answer.error().Text();
            auto ticket = parseurl::ParseOtpauthURL(*answer);
            ASSERT_TRUE(ticket) << ticket.error().Text();
            svc.vault().Change([&](store::UserData& data) {
                data.AddTicket(std::make_shared<parseurl::OtpURL>(std::move(*ticket)));
            });
        }
        ASSERT_TRUE(svc.vault().SaveTickets());

        // Show its code.
        s.code = svc.updateOtpCode(0);
        ASSERT_EQ(s.code.size(), 6u);

        // Approve a login request; the server refuses it, which is logged.
        in.server.SetReply({500, R"({"message":"session expired"})"});
        in.approval["totp"].replace(0, 6, s.code);
        ASSERT_FALSE(pushauth::PushAuthClient{}.UserAnswerRequest(in.approval, true));
    }

    testsupport::FixedDeviceKey key;
    fs::path folder = key.root() / "data";
    fs::path logFile = key.root() / "log.txt";
};

TEST_F(SecretsStaySecret, NotInTheLogNorInFilesBesideTheTicketFile)
{
    Secrets s;
    {
        Inputs in(s);
        CapturedLog log(logFile);
        runFlows(s, in);
    }
    const std::string logText = ReadWholeFile(logFile);
    EXPECT_NE(logText.find("session expired"), std::string::npos) << "the log was not captured";

    const auto files = reliability::FilesUnder(key.root(), logFile);
    ASSERT_FALSE(files.empty());
    // Also the bytes that the texts of the account secret and the link's key
    // stand for, which the program works with once it has decoded them.
    auto secrets = s.All();
    secrets.emplace_back("account key bytes", kSecretBytes);
    secrets.emplace_back("content key bytes", std::string(s.contentKey.begin(), s.contentKey.end()));
    for (const auto& [name, secret] : secrets) {
        EXPECT_EQ(reliability::SecretIn(logText, secret), std::nullopt) << name << " in the log";
        for (const auto& file : files) {
            // data.cfg holds every secret, but never in clear nor merely encoded.
            EXPECT_EQ(reliability::SecretIn(ReadWholeFile(file), secret), std::nullopt) << name << " in " << file;
        }
    }
}

// The look finds a secret written in any of the usual encodings, alone or
// inside a longer encoded run, and nothing in text that does not hold it.
TEST(SecretIn, FindsTheSecretInEveryEncoding)
{
    const std::string secret = "Hello!\xde\xad\xbe\xef";
    const struct {
        const char* text;
        const char* form;
    } cases[] = {
        {"key Hello!\xde\xad\xbe\xef logged", "as it is"},
        {"key=48656c6c6f21deadbeef", "hex"},
        {"KEY 48656C6C6F21DEADBEEF", "upper-case hex"},
        {"key \"SGVsbG8h3q2+7w==\"", "Base64 after 0 other bytes"},
        // "xHello!..." and "xyHello!...": the secret inside a longer run.
        {"eEhlbGxvId6tvu8=", "Base64 after 1 other bytes"},
        {"eHlIZWxsbyHerb7v", "Base64 after 2 other bytes"},
        {"SGVsbG8h3q2-7w", "URL-safe Base64 after 0 other bytes"},
        {"secret=JBSWY3DPEHPK3PXP", "Base32 after 0 other bytes"},
        {"jbswy3dpehpk3pxp", "lower-case Base32 after 0 other bytes"},
        {"PBEGK3DMN4Q55LN654======", "Base32 after 1 other bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reliability::SecretIn(c.text, secret), std::optional<std::string>(c.form)) << c.text;
    }
    for (const char* clean : {"", "Hello!", "48656c6c6f21", "SGVsbG8h", "JBSWY3DP", "a log line without it"}) {
        EXPECT_EQ(reliability::SecretIn(clean, secret), std::nullopt) << clean;
    }
}

TEST_F(SecretsStaySecret, NotInFreedMemory)
{
    Secrets s;
    // One scan per secret: a scan looks for one marker. The code is left out:
    // six digits also occur by chance in freed memory.
    for (const auto& [name, secret] : s.All()) {
        if (name == "code") {
            continue;
        }
        std::size_t hits = 0;
        {
            Inputs in(s);
            CapturedLog log(logFile);
            testsupport::FreedScan scan(secret);
            runFlows(s, in);
            hits = scan.Hits();
        }
        EXPECT_EQ(hits, 0u) << name << " left in " << hits << " freed blocks";
    }
}

}  // namespace
