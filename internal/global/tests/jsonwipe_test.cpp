// JSON output and the secret JSON reader must leave no copy of what they
// write or read in freed memory; the freed-block scan (which replaces this
// program's operator new and delete) looks into every block freed meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "global/jsonout.h"
#include "global/jsonread.h"
#include "tests/support/freedscan.h"

namespace {

// Far longer than what a std::string stores inside itself, so a copy lies in a heap block, where
// the freed-block scan can find it.
constexpr std::string_view kSecret =
    "JBSWY3DPEHPK3PXPGEZDGNBVGY3TQOJQMFRGGZDFMZTWQ2LKNNWG23TPOBYXE43UOV3HO6DZPJCEIRSHJBEUUS2MJVHFA===";
// Each "&" grows by five bytes when written.
constexpr std::string_view kIssuer = "Bank & Trust & Savings & Loans & Mortgages & Insurance & More";
// kIssuer as it stands in the output. Its six ampersands add 30 bytes, so escaping cannot be done
// within the original length.
constexpr std::string_view kIssuerWritten =
    "Bank \\u0026 Trust \\u0026 Savings \\u0026 Loans \\u0026 Mortgages \\u0026 Insurance \\u0026 More";

// Storing a string's address in a volatile pointer keeps the compiler from removing the string and
// its allocation. The pointer dangles once the string is gone and must not be read.
std::string* volatile escaped = nullptr;

using testsupport::UnwipedCopies;

// The control for the tests below: an ordinary string frees its block unwiped, and the scan must
// report exactly that one copy. Otherwise a count of zero could come from a scan that sees
// nothing.
TEST(JSONFreedSecrets, ScannerSeesAnUnwipedCopy)
{
    EXPECT_EQ(UnwipedCopies(kSecret,
                            [] {
                                std::string copy(kSecret);
                                escaped = &copy;
                            }),
              1u);
}

template <class Json>
Json document()
{
    Json doc = Json::object();
    doc["Period"] = 30;
    for (int i = 0; i < 8; ++i) {
        Json t = Json::object();
        // The temporary std::string here and in the next statement is freed without wiping, even
        // when Json is SecretJSON. document() must therefore run before UnwipedCopies starts,
        // never inside the function it watches.
        t["Issuer"] = std::string(kIssuer);
        t["RawSecret"] = std::string(kSecret);
        // The first push_back turns the null value that doc["Tickets"] creates into an array.
        doc["Tickets"].push_back(std::move(t));
    }
    return doc;
}

TEST(JSONFreedSecrets, DumpJSON)
{
    const auto ordinary = document<nlohmann::ordered_json>();
    const auto secret = document<global::SecretJSON>();
    for (std::string_view marker : {kSecret, kIssuerWritten}) {
        // Declared outside the watched function, so the result itself is not freed during the scan
        // and only the buffers used on the way to it are examined.
        std::string text;
        EXPECT_EQ(UnwipedCopies(marker, [&] { text = global::DumpJSON(ordinary); }), 0u) << marker;
        EXPECT_NE(text.find(kIssuerWritten), std::string::npos);
        global::SecretString secretText;
        EXPECT_EQ(UnwipedCopies(marker, [&] { secretText = global::DumpJSON(secret); }), 0u) << marker;
        EXPECT_EQ(std::string_view(secretText.data(), secretText.size()), text);
    }
}

// Takes SecretJSON through the ways it gives memory back: erasing an entry, appending one, and
// destroying both a copy and the original. The original sits behind a unique_ptr so that reset()
// can destroy it while the scan is watching; as a plain local it would be freed only after the
// count was taken.
TEST(JSONFreedSecrets, SecretJSONGoesWiped)
{
    for (std::string_view marker : {kSecret, kIssuer}) {
        auto doc = std::make_unique<global::SecretJSON>(document<global::SecretJSON>());
        EXPECT_EQ(UnwipedCopies(marker,
                                [&] {
                                    auto copy = *doc;
                                    copy["Tickets"].erase(0);
                                    copy["Tickets"].push_back(copy["Tickets"][0]);
                                    doc.reset();
                                }),
                  0u)
            << marker;
    }
}

TEST(JSONFreedSecrets, ReadJSONIntoSecretJSON)
{
    const std::string text = global::DumpJSON(document<nlohmann::ordered_json>());
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // The input holds the issuer in its escaped form and the document in its decoded form, so a
    // parser buffer could leave either one behind; both are searched for.
    for (std::string_view marker : {kSecret, kIssuerWritten, kIssuer}) {
        global::SecretJSON doc;
        global::Status st = global::Fail("not run");
        EXPECT_EQ(UnwipedCopies(marker, [&] { st = global::ReadJSON(bytes, doc, false); }), 0u) << marker;
        ASSERT_TRUE(st.has_value()) << st.error().Text();
        EXPECT_EQ(doc["Tickets"][7]["RawSecret"], kSecret);
    }
}

}  // namespace
