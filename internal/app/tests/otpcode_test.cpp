/*
 * Checks the one-time codes the service gives for its tickets, from published vectors to a
 * comparison with oathtool. Tests put tickets into the vault with add() and then address them by
 * position, as the cards do: updateOtpCode goes by the ticket's kind, while updateTotpCode and
 * updateHotpCode serve one kind. For HOTP the service's HotpMap decides between mask and code, and
 * incrementCounter advances the counter and writes data.cfg.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/oathtool.h"
#include "app/core/otpcode.h"
#include "app/core/service.h"
#include "app/core/shared.h"
#include "global/base32.h"
#include "global/hasher.h"
#include "tests/support/servicefixture.h"
#include "tests/support/tickets.h"

namespace {

namespace fs = std::filesystem;
using parseurl::OtpURL;

// The milliseconds let a test show that a fraction of a second does not move a code into the next
// step.
app::TimePoint at(std::int64_t unixSeconds, std::int64_t millis = 0)
{
    return app::TimePoint{std::chrono::seconds(unixSeconds) + std::chrono::milliseconds(millis)};
}

// Tickets hold their secret as Base32 text, while the RFC gives its seeds as plain ASCII, so the
// seeds are encoded here first.
std::string base32(std::string_view plain)
{
    return global::Base32Encode({reinterpret_cast<const unsigned char*>(plain.data()), plain.size()});
}

// A ticket of any kind with the fields the code depends on, for the tables.
OtpURL ticket(std::string type, std::string secret, std::string algorithm = "SHA1", std::int64_t digits = 6,
              std::int64_t period = 30, std::uint64_t counter = 0)
{
    // Counter and period are both filled in whatever the type, and the type is not checked, so the
    // tables can also hold kinds the service does not know.
    OtpURL t = testsupport::HotpTicket("", "acc", counter, std::move(secret));
    t.Type = std::move(type);
    t.Algorithm = std::move(algorithm);
    t.Digits = digits;
    t.Totp.Period = period;
    return t;
}

using testsupport::kRfcSecret;

class OtpCodeTest : public ::testing::Test {
protected:

    // Appends tickets; returns the position of the first.
    std::int64_t add(std::vector<OtpURL> tickets)
    {
        // The size before the first push is the position of the first new ticket. With an empty
        // list nothing is added and the result is the position the next ticket will get.
        return service->vault().Change([&](store::UserData& data) {
            const auto first = static_cast<std::int64_t>(data.Tickets.size());
            for (auto& t : tickets) {
                data.Tickets.push_back(std::make_shared<OtpURL>(std::move(t)));
            }
            return first;
        });
    }

    std::uint64_t counterAt(std::int64_t position)
    {
        return service->vault().ReadTicket(service->vault().TicketAt(position),
                                           [](const OtpURL& t) { return t.Hotp.Counter; });
    }

    // Reaches the service through -> and the temporary folder itself (root, reopen) through a dot.
    testsupport::ServiceOnTempFolder service;
};

// RFC 6238 appendix B, with the seed length each hash expects.
TEST_F(OtpCodeTest, Rfc6238Vectors)
{
    // The three tickets lie side by side, so sha1 + k is the ticket for column k of the codes
    // below. The seeds are 20, 32 and 64 bytes long.
    const std::int64_t sha1 = add({ticket("totp", base32("12345678901234567890"), "SHA1", 8),
                                   ticket("totp", base32("12345678901234567890123456789012"), "SHA256", 8),
                                   ticket("totp", base32("1234567890123456789012345678901234567890123456789012345678901234"),
                                          "SHA512", 8)});
    struct Vector {
        std::int64_t time;
        const char* codes[3];
    };
    const Vector vectors[] = {
        {59, {"94287082", "46119246", "90693936"}},
        {1111111109, {"07081804", "68084774", "25091201"}},
        {1111111111, {"14050471", "67062674", "99943326"}},
        {1234567890, {"89005924", "91819424", "93441116"}},
        {2000000000, {"69279037", "90698825", "38618901"}},
        // The row for 20000000000 lies beyond what a system-clock time point
        // holds (year 2262); the code test of the hasher covers its step.
    };
    for (const auto& v : vectors) {
        for (std::int64_t k = 0; k < 3; ++k) {
            // For a TOTP ticket the call by kind and the direct one must agree.
            EXPECT_EQ(service->updateTotpCode(sha1 + k, at(v.time)), v.codes[k]) << v.time << " #" << k;
            EXPECT_EQ(service->updateOtpCode(sha1 + k, at(v.time)), v.codes[k]) << v.time << " #" << k;
        }
    }
    // The code changes only at whole periods: 1111111109.999 is still in the
    // step of 1111111109, and 1111111110 starts the one of 1111111111.
    EXPECT_EQ(service->updateTotpCode(sha1, at(1111111109, 999)), "07081804");
    // 1111111110 / 30 is exactly 37037037, while the second before it still gives 37037036.
    EXPECT_EQ(service->updateTotpCode(sha1, at(1111111110)), "14050471");
}

TEST_F(OtpCodeTest, TicketsThatGiveNoCode)
{
    // The text beside a ticket is printed on failure and names the one field that rules out a
    // code. Base32 has neither lower-case letters nor the digit 1.
    const std::pair<OtpURL, const char*> cases[] = {
        {ticket("totp", kRfcSecret, "SHA1", -1), "negative digits"},
        {ticket("totp", kRfcSecret, "SHA1", global::kMaxDigits + 1), "absurd digits"},
        {ticket("totp", kRfcSecret, "SHA1", 6, 0), "period 0"},
        {ticket("totp", kRfcSecret, "SHA1", 6, -30), "negative period"},
        {ticket("totp", "gezdgnbv", "SHA1"), "secret not Base32"},
        {ticket("totp", "GEZDGNB1", "SHA1"), "secret not Base32"},
        {ticket("steam", kRfcSecret), "unknown kind"},
        {ticket("TOTP", kRfcSecret), "kind compared exactly"},
        {ticket("", kRfcSecret), "no kind"},
    };
    // Adds nothing; it only asks where the first case will be placed.
    const std::int64_t first = add({});
    for (const auto& [t, why] : cases) {
        add({t});
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(service->updateOtpCode(first + static_cast<std::int64_t>(i), at(59)), "") << cases[i].second;
    }
    EXPECT_EQ(service->updateOtpCode(-1, at(59)), "");
    // The cases fill first to first + 8, so first + 9 is one past the last ticket. Positions out
    // of range give an empty code, not an error.
    EXPECT_EQ(service->updateOtpCode(first + std::size(cases), at(59)), "");
    EXPECT_EQ(service->updateTotpCode(first + std::size(cases), at(59)), "");
    EXPECT_EQ(service->updateHotpCode(first + std::size(cases)), "");
}

TEST_F(OtpCodeTest, DigitCountsAndAlgorithmNames)
{
    const std::int64_t first = add({ticket("totp", kRfcSecret, "sha1", 0), ticket("totp", kRfcSecret, "SHA1", 10),
                                    ticket("totp", base32("12345678901234567890123456789012"), "sha256", 8),
                                    ticket("totp", base32("12345678901234567890"), "MD5", 8)});
    // Zero digits is valid, unlike a negative count: the value modulo 10^0 = 1 is 0, printed as a
    // single "0".
    EXPECT_EQ(service->updateOtpCode(first, at(59)), "0");
    // At 59 s the step is 1: RFC 4226's 1094287082.
    EXPECT_EQ(service->updateOtpCode(first + 1, at(59)), "1094287082");
    // Ten digits are enough for the whole 31-bit value, so nothing is cut off above; its last
    // eight, 94287082, are the SHA-1 code for 59 s in the vector table.
    EXPECT_EQ(service->updateOtpCode(first + 2, at(59)), "46119246");  // lower-case name still SHA-256
    EXPECT_EQ(service->updateOtpCode(first + 3, at(59)), "94287082");  // unknown name means SHA-1
}

// The card of a HOTP ticket shows the mask until its button is pressed in
// this run.
TEST_F(OtpCodeTest, HotpCardShowsMaskUntilRevealed)
{
    // These take up the first positions, so the HOTP cards below do not start at 0.
    add({ticket("totp", kRfcSecret), ticket("totp", kRfcSecret), ticket("totp", kRfcSecret)});
    const std::int64_t six = add({ticket("hotp", kRfcSecret, "SHA1", 6, 30, 3)});
    const std::int64_t eight = add({ticket("hotp", kRfcSecret, "SHA1", 8, 30, 7)});
    const std::int64_t none = add({ticket("hotp", kRfcSecret, "SHA1", -2)});

    // The mask follows the ticket's own digit count, and a count that can give no code gives no
    // mask either.
    EXPECT_EQ(service->updateOtpCode(six, at(0)), "_ _ _ _ _ _ ");
    EXPECT_EQ(service->updateHotpCode(eight), "_ _ _ _ _ _ _ _ ");
    EXPECT_EQ(service->updateHotpCode(none), "");

    auto& states = service->hotpMap();
    // Keyed by the ticket itself, not by its position. A missing entry means masked.
    states.Store(service->weakTicketAt(six), true);
    EXPECT_EQ(service->updateOtpCode(six, at(0)), "969429");
    states.Store(service->weakTicketAt(six), false);  // button rested; the code stays
    EXPECT_EQ(service->updateHotpCode(six), "969429");
    // Never stored as true before: the presence of an entry reveals the code, not its value.
    states.Store(service->weakTicketAt(eight), false);
    EXPECT_EQ(service->updateHotpCode(eight), "82162583");
    states.Store(service->weakTicketAt(none), true);
    EXPECT_EQ(service->updateHotpCode(none), "");
}

TEST(HotpMask, TwoCharactersPerDigit)
{
    EXPECT_EQ(app::hotpMask(0), "");
    EXPECT_EQ(app::hotpMask(1), "_ ");
    EXPECT_EQ(app::hotpMask(6).size(), 12u);
    EXPECT_EQ(app::hotpMask(-1), "");
    // A count outside 0 to kMaxDigits yields an empty text, so a damaged ticket cannot ask for a
    // huge mask.
    EXPECT_EQ(app::hotpMask(global::kMaxDigits + 1), "");
}

TEST(HotpMapTest, EntriesGoFromAbsentToTrueAndFalse)
{
    app::HotpMap map;
    const auto ticket = std::make_shared<OtpURL>();
    const auto other = std::make_shared<OtpURL>(*ticket);  // equal fields, another ticket
    EXPECT_EQ(map.Load(ticket), std::nullopt);
    map.Store(ticket, true);
    EXPECT_EQ(map.Load(ticket), true);
    map.Store(ticket, false);
    EXPECT_EQ(map.Load(ticket), false);
    EXPECT_EQ(map.Load(other), std::nullopt);
    // An empty reference names no ticket, so storing under it leaves no entry behind.
    map.Store(store::TicketRef{}, true);
    EXPECT_EQ(map.Load(store::TicketRef{}), std::nullopt);
}

// An entry neither keeps its deleted ticket alive (the store wipes a ticket
// only when it holds the last reference) nor passes to a new ticket that the
// allocator may place where the old one was.
TEST(HotpMapTest, AGoneTicketTakesItsEntryAlong)
{
    app::HotpMap map;
    auto gone = std::make_shared<OtpURL>();
    // A weak reference does not keep the ticket alive, so it expires on reset() only if the map
    // holds no strong one.
    const app::WeakTicket watch = gone;
    map.Store(gone, true);
    gone.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(map.Load(watch), std::nullopt);
    // Each ticket dies at the end of its round, so the next may get the same address. The entry
    // stored in every round would then be found by a map that compared addresses alone.
    for (int i = 0; i < 8; ++i) {
        const auto fresh = std::make_shared<OtpURL>();
        EXPECT_EQ(map.Load(fresh), std::nullopt);
        map.Store(fresh, true);
    }
}

TEST_F(OtpCodeTest, TotpTokenFindsTheFirstTicketWithTheToken)
{
    const std::string server = "https://push.example";
    OtpURL other = ticket("totp", base32("12345678901234567890123456789012"), "SHA256", 8);
    other.AT.Address = server;
    other.AT.TokenUID = "tok-2";
    OtpURL first = ticket("hotp", kRfcSecret, "SHA1", 8);  // any kind gives its TOTP code
    first.AT.Address = server;
    first.AT.TokenUID = "tok-1";
    OtpURL second = other;
    second.AT.TokenUID = "tok-1";
    // The hash shows which ticket answered: at 59 s `first` gives the SHA-1 code 94287082, while
    // `second`, with the same token but later in the list, would give 46119246.
    add({other, first, second});

    EXPECT_EQ(service->totpToken(server, "tok-1", at(59)), "94287082");
    EXPECT_EQ(service->totpToken(server, "tok-2", at(59)), "46119246");
    EXPECT_EQ(service->totpToken(server, "tok-3", at(59)), "");
    // Tokens are compared exactly, case included.
    EXPECT_EQ(service->totpToken(server, "TOK-1", at(59)), "");
    EXPECT_EQ(service->totpToken(server, "", at(59)), "");
}

TEST_F(OtpCodeTest, IncrementCounterStepsAndSaves)
{
    const std::int64_t pos = add({ticket("totp", kRfcSecret), ticket("hotp", kRfcSecret, "SHA1", 6, 30, 41)});
    // Two steps take the counter from 41 to 43; the TOTP ticket beside it must stay at 0.
    ASSERT_TRUE(service->incrementCounter(pos + 1));
    ASSERT_TRUE(service->incrementCounter(pos + 1));
    EXPECT_EQ(counterAt(pos + 1), 43u);
    EXPECT_EQ(counterAt(pos), 0u);

    // What reached data.cfg reads back with the advanced counter.
    app::TicketVault reread(service.root() / "data");
    // A second vault on the same folder sees only what is on disk, so this cannot pass on the
    // counter held in memory.
    auto text = reread.getData();
    ASSERT_TRUE(text) << text.error().Text();
    ASSERT_TRUE(reread.OpenTickets(testsupport::ServiceOnTempFolder::kPin, *text));
    ASSERT_EQ(reread.ticketCount(), 2u);
    EXPECT_EQ(reread.TicketAt(1)->Hotp.Counter, 43u);

    // No ticket there: nothing changes.
    EXPECT_TRUE(service->incrementCounter(pos + 2));
    // A position without a ticket still counts as success, so a true result does not prove that a
    // counter moved.
    EXPECT_TRUE(service->incrementCounter(-1));
    EXPECT_EQ(counterAt(pos + 1), 43u);
}

TEST_F(OtpCodeTest, FailedSaveKeepsTheAdvancedCounter)
{
    // A file where the data folder should be: the save cannot succeed.
    service.reopen(service.root() / "blocker" / "data");
    std::ofstream(service.root() / "blocker") << "x";
    const std::int64_t pos = add({ticket("hotp", kRfcSecret, "SHA1", 6, 30, 9)});
    EXPECT_FALSE(service->incrementCounter(pos));
    // The counter moves from 9 to 10 before the save and is not taken back when that fails. Going
    // back would show a code again that may already have been used.
    EXPECT_EQ(counterAt(pos), 10u);
}

// --- cross-check against oathtool ---------------------------------------

TEST(TotpCode, MatchesOathtool)
{
    if (!testsupport::haveOathtool()) {
        GTEST_SKIP() << "oathtool is not installed";
    }
    struct Hash {
        const char* ours;
        const char* mode;
    };
    const Hash hashes[] = {{"SHA1", "SHA1"}, {"sha256", "SHA256"}, {"SHA512", "SHA512"}};
    // A fixed seed, so that a failure can be repeated.
    std::mt19937_64 rng(6238);
    for (int round = 0; round < 36; ++round) {
        // The 36 rounds give each hash 12 tickets, and since 3 and 4 share no factor, the usual
        // period of 30 falls to all three hashes.
        const Hash& hash = hashes[round % 3];
        // Key lengths run from 10 to 64 bytes.
        std::vector<unsigned char> key(10 + rng() % 55);
        for (auto& b : key) {
            b = static_cast<unsigned char>(rng());
        }
        OtpURL t = ticket("totp", global::Base32Encode(key), hash.ours, 6 + static_cast<std::int64_t>(rng() % 3),
                          round % 4 == 0 ? 30 : 1 + static_cast<std::int64_t>(rng() % 120));
        // Times reach past 2^31 - 1, the end of a signed 32-bit clock.
        const std::int64_t now = static_cast<std::int64_t>(rng() % 4'000'000'000);
        const std::string expected =
            testsupport::runCommand(std::string("oathtool --totp=") + hash.mode + " -b -d " + std::to_string(t.Digits) + " -s " +
                std::to_string(t.Totp.Period) + "s -N @" + std::to_string(now) + " " + t.RawSecret);
        // Stops here if the tool printed something other than a code, before its message is
        // compared as one.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(t.Digits)) << "oathtool said: " << expected;
        // oathtool gets the whole second and our side up to 999 ms more, which must not change the
        // code.
        EXPECT_EQ(app::totpCode(t, at(now, static_cast<std::int64_t>(rng() % 1000))), expected)
            << t.RawSecret << " " << hash.ours << " digits " << t.Digits << " period " << t.Totp.Period << " at "
            << now;
    }
}

}  // namespace
