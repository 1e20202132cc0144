// The store turns the tickets into JSON text and back; every heap block that
// EncryptData and DecryptData free on the way must have been wiped first.
// The freed-block scan (which replaces this program's operator new and
// delete) looks for the secrets in each one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "store/service.h"
#include "tests/support/datahome.h"
#include "tests/support/freedscan.h"
#include "tests/support/storefile.h"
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

using testsupport::UnwipedCopies;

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
    EXPECT_EQ(UnwipedCopies(kSecret,
                            [] {
                                std::string copy(kSecret);
                                escaped = &copy;  // keeps the compiler from eliding the block
                            }),
              1u);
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
        EXPECT_EQ(UnwipedCopies(marker, [&] { text = s.EncryptData(kPin, kSalt); }), 0u) << marker;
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
        EXPECT_EQ(UnwipedCopies(marker, [&] { st = s.DecryptData(kPin, kSalt, *text); }), 0u) << marker;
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
        EXPECT_EQ(UnwipedCopies(marker, [&] { st = s.DecryptData(kPin, kSalt, *text); }), 0u) << marker;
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
    const auto written = testsupport::FileText(json, kPin, kSalt);
    ASSERT_TRUE(written.has_value()) << written.error().Text();
    const std::string& text = *written;
    for (std::string_view marker : kMarkers) {
        store::Service s;
        global::Status st = global::Fail("not run");
        EXPECT_EQ(UnwipedCopies(marker, [&] { st = s.DecryptData(kPin, kSalt, text); }), 0u) << marker;
        ASSERT_TRUE(st.has_value()) << st.error().Text();
        ASSERT_EQ(s.Data.Tickets.size(), 5u);
        EXPECT_EQ(s.Data.Tickets[4]->AT.Authkey, kAuthkey);
    }
}

}  // namespace
