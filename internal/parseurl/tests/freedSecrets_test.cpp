// The parsers handle account secrets and activation keys. Every heap block
// they free must have been wiped first, so this program routes all plain
// allocations through a header that remembers the block's size and, while a
// check is armed, looks into each block being freed for the secret.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "i18n/i18n.h"
#include "parseurl/parseOtpauthURL.h"
#include "parseurl/parseZorticketURL.h"
#include "parseurl/unescape.h"

namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<bool> armed{false};
std::string_view needle;
std::atomic<int> leaks{0};

void* allocate(std::size_t size)
{
    void* base = std::malloc(size + kHeader);
    if (base == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t*>(base) = size;
    return static_cast<char*>(base) + kHeader;
}

void release(void* p) noexcept
{
    if (p == nullptr) {
        return;
    }
    char* base = static_cast<char*>(p) - kHeader;
    if (armed.load()) {
        const std::string_view block(static_cast<const char*>(p), *reinterpret_cast<std::size_t*>(base));
        if (block.find(needle) != std::string_view::npos) {
            ++leaks;
        }
    }
    std::free(base);
}

}  // namespace

void* operator new(std::size_t size)
{
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

// Counts the freed blocks that still hold `secret` while `action` runs. A
// string that was moved from has only its first byte overwritten, so the
// rest of the secret is what is looked for.
template <typename F>
int unwipedCopies(std::string_view secret, F&& action)
{
    needle = secret.substr(1);
    leaks = 0;
    armed = true;
    action();
    armed = false;
    return leaks.load();
}

// Long enough to live on the heap, not inside a string object.
constexpr const char* kSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";
constexpr const char* kOther = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
constexpr const char* kAuthkey = "authkey-0123456789-abcdefghijklmnop";

std::string* volatile escaped = nullptr;

class FreedSecrets : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = i18n::Current();
        i18n::SetLanguage("en");
    }
    void TearDown() override { i18n::SetLanguage(saved_); }

private:
    std::string saved_;
};

TEST_F(FreedSecrets, ScannerSeesAnUnwipedCopy)
{
    EXPECT_EQ(unwipedCopies(kSecret,
                            [] {
                                std::string copy(kSecret);
                                escaped = &copy;  // keeps the compiler from eliding the block
                            }),
              1);
}

TEST_F(FreedSecrets, OtpauthDelivery)
{
    const std::string secret = kSecret;
    const std::string links[] = {
        "otpauth://totp/Iss:acc?secret=" + secret + "&digits=8",       // accepted
        "otpauth://totp/Iss:acc?secret=" + secret + "&image=x",        // refused after the secret
        "otpauth://totp/Iss:acc?secret=" + secret + "%zz",             // refused while decoding it
        "otpauth://totp/Iss:acc?secret=" + secret + "&secret=" + kOther,  // replaced by a later one
    };
    for (const auto& link : links) {
        parseurl::Answer answer{{"otp", link}, {"address", "https://a"}, {"type", "mobileauth"}};
        answer["authkey"] = kAuthkey;
        global::Result<parseurl::OtpURL> first = global::Fail("not run");
        global::Result<parseurl::OtpURL> second = global::Fail("not run");
        EXPECT_EQ(unwipedCopies(kSecret, [&] { first = parseurl::ParseOtpauthURL(answer); }), 0) << link;
        EXPECT_EQ(unwipedCopies(kAuthkey, [&] { second = parseurl::ParseOtpauthURL(answer); }), 0) << link;
    }
}

TEST_F(FreedSecrets, ActivationLinkKey)
{
    const std::string key = kSecret;
    const std::string links[] = {
        "zorticket://id?address=https://h&key=" + key,           // accepted
        "zorticket://id?key=" + key + "&address=https://h&bad",  // refused after the key
        "zorticket://id?address=https://h&key=" + key + "%4",   // refused while decoding it
        "zorticket://id?address=https://h&key=" + key + "&key=" + kOther,
    };
    for (const auto& link : links) {
        global::Result<parseurl::ZorURL> result = global::Fail("not run");
        EXPECT_EQ(unwipedCopies(kSecret, [&] { result = parseurl::AddZorticket(link); }), 0) << link;
    }
}

}  // namespace
