// The store turns the tickets into JSON text and back; every heap block that
// EncryptData and DecryptData free on the way must have been wiped first.
// The freed-block scan (which replaces this program's operator new and
// delete) looks for the secrets in each one.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "global/base32.h"
#include "tests/support/datahome.h"
#include "store/service.h"
#include "store/ticket.h"
#include "tests/support/freedscan.h"
#include "tickets.h"

namespace {

using testsupport::ScopedDataHome;

constexpr std::string_view kPin = "1234";
constexpr std::string_view kSalt{"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16};

// Long enough to live on the heap, not inside a string object; the secret
// as long as a SHA-512 key in Base32.
constexpr std::string_view kSecret =
    "JBSWY3DPEHPK3PXPGEZDGNBVGY3TQOJQMFRGGZDFMZTWQ2LKNNWG23TPOBYXE43UOV3HO6DZPJCEIRSHJBEUUS2MJVHFA===";
constexpr std::string_view kAuthkey = "authkey-0123456789-abcdefghijklmnopqrstuvwxyz-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// "&" is written as \u0026: six bytes for one, more than a reserve sized by
// the unescaped text holds.
constexpr std::string_view kIssuer = "Bank & Trust & Savings & Loans & Mortgages & Insurance";
constexpr std::string_view kIssuerInFile =
    "Bank \\u0026 Trust \\u0026 Savings \\u0026 Loans \\u0026 Mortgages \\u0026 Insurance";

// Counts the freed blocks that still hold the second half of `text` while
// `action` runs: a string that was moved from has only its first byte
// overwritten, and a reused buffer keeps the end of its longest content
// behind the shorter ones written over its start.
template <typename F>
int unwipedCopies(std::string_view text, F&& action)
{
    testsupport::FreedScan scan(std::string(text.substr(text.size() / 2)));
    action();
    return static_cast<int>(scan.Hits());
}

store::TicketRef secretTicket(int n)
{
    auto t = makeTicket(std::string(kIssuer), "https://push.example/" + std::to_string(n), "mobileauth",
                        "uid-" + std::to_string(n));
    t->Account = "alice-" + std::to_string(n) + "@example.com";
    t->RawSecret = std::string(kSecret);
    t->AT.Authkey = std::string(kAuthkey);
    t->PAT.GenTime.Seconds = std::chrono::sys_seconds{std::chrono::seconds{1700000000 + n}};
    return t;
}

// Several tickets, so that every list and buffer on the way has to grow.
void fill(store::Service& s)
{
    s.Data.Period = 300;
    for (int i = 0; i < 5; ++i) {
        s.Data.AddTicket(secretTicket(i));
    }
}

class StoreFreedSecrets : public ::testing::Test {
protected:
    ScopedDataHome home;
};

std::string* volatile escaped = nullptr;

const std::string_view kMarkers[] = {kSecret, kAuthkey, kIssuer, kIssuerInFile};

TEST_F(StoreFreedSecrets, ScannerSeesAnUnwipedCopy)
{
    EXPECT_EQ(unwipedCopies(kSecret,
                            [] {
                                std::string copy(kSecret);
                                escaped = &copy;  // keeps the compiler from eliding the block
                            }),
              1);
}

TEST_F(StoreFreedSecrets, EncryptData)
{
    store::Service s;
    fill(s);
    // The first save creates the device key; its own allocations are not
    // what this test looks at.
    ASSERT_TRUE(s.EncryptData(kPin, kSalt).has_value());
    for (std::string_view marker : kMarkers) {
        global::Result<std::string> text = global::Fail("not run");
        EXPECT_EQ(unwipedCopies(marker, [&] { text = s.EncryptData(kPin, kSalt); }), 0) << marker;
        ASSERT_TRUE(text.has_value()) << text.error().Text();
    }
}

TEST_F(StoreFreedSecrets, DecryptDataIntoAnEmptyStore)
{
    store::Service source;
    fill(source);
    const auto text = source.EncryptData(kPin, kSalt);
    ASSERT_TRUE(text.has_value()) << text.error().Text();
    for (std::string_view marker : kMarkers) {
        store::Service s;
        global::Status st = global::Fail("not run");
        EXPECT_EQ(unwipedCopies(marker, [&] { st = s.DecryptData(kPin, kSalt, *text); }), 0) << marker;
        ASSERT_TRUE(st.has_value()) << st.error().Text();
        ASSERT_EQ(s.Data.Tickets.size(), 5u);
        EXPECT_EQ(s.Data.Tickets[4]->RawSecret, kSecret);
        EXPECT_EQ(s.Data.Tickets[4]->Issuer, kIssuer);
    }
}

// Reading the file again replaces the tickets in memory; the old ones that
// nobody else holds go with their secrets wiped.
TEST_F(StoreFreedSecrets, DecryptDataOverLoadedTickets)
{
    store::Service source;
    fill(source);
    const auto text = source.EncryptData(kPin, kSalt);
    ASSERT_TRUE(text.has_value()) << text.error().Text();
    for (std::string_view marker : kMarkers) {
        store::Service s;
        ASSERT_TRUE(s.DecryptData(kPin, kSalt, *text).has_value());
        global::Status st = global::Fail("not run");
        EXPECT_EQ(unwipedCopies(marker, [&] { st = s.DecryptData(kPin, kSalt, *text); }), 0) << marker;
        ASSERT_TRUE(st.has_value()) << st.error().Text();
        ASSERT_EQ(s.Data.Tickets.size(), 5u);
    }
}

// Text our own writer would not produce: members the reader does not know,
// here a fraction after the tickets, are skipped, and the reader's buffers
// still go wiped.
TEST_F(StoreFreedSecrets, DecryptDataOfTextWithUnknownMembers)
{
    std::string json = R"({"Period":300,"Tickets":[)";
    for (int i = 0; i < 5; ++i) {
        json += std::string(i == 0 ? "" : ",") + R"({"Issuer":")" + std::string(kIssuerInFile) + R"(","RawSecret":")" +
                std::string(kSecret) + R"(","AT":{"Authkey":")" + std::string(kAuthkey) + R"("}})";
    }
    json += R"(],"Later":1.5})";
    std::array<unsigned char, 32> key{};
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(kPin.data(), static_cast<int>(kPin.size()),
                                reinterpret_cast<const unsigned char*>(kSalt.data()), static_cast<int>(kSalt.size()),
                                4096, EVP_sha256(), static_cast<int>(key.size()), key.data()),
              1);
    const auto block = store::protectData(std::span(reinterpret_cast<const unsigned char*>(json.data()), json.size()), key);
    ASSERT_TRUE(block.has_value()) << block.error().Text();
    const std::string text = global::Base32Encode(*block);
    for (std::string_view marker : kMarkers) {
        store::Service s;
        global::Status st = global::Fail("not run");
        EXPECT_EQ(unwipedCopies(marker, [&] { st = s.DecryptData(kPin, kSalt, text); }), 0) << marker;
        ASSERT_TRUE(st.has_value()) << st.error().Text();
        ASSERT_EQ(s.Data.Tickets.size(), 5u);
        EXPECT_EQ(s.Data.Tickets[4]->AT.Authkey, kAuthkey);
    }
}

}  // namespace
