// The cost of one PIN check on the PIN entry page: decrypting the stored
// text of a 100-account store, with the right PIN and with a wrong one, and
// beside it the floor of that check: the bare key derivations it makes
// (PBKDF2-HMAC-SHA256, 4,096 rounds, 32 bytes; then on Linux the scrypt
// stretch of the block, at the cost new files get), so one run gives the
// ratio. The same check at the cheap test cost stands for the check without
// the stretch, as files were before it.

#include "sampleaccounts.h"
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "tests/support/datahome.h"
#include "tests/support/storefile.h"

#include "app/core/shared.h"
#include "global/base32.h"
#include "global/wipe.h"
#include "store/service.h"
#include "store/ticket.h"
#include "store/userdatareader.h"

namespace {


constexpr std::string_view kPin = "482916";

// The stretch the program ships with, not the cheap one of the tests.
const testsupport::ScopedDataHome dataHome{testsupport::ScopedDataHome::Stretch::AsShipped};

std::string storedText(int tickets)
{
    store::Service s;
    s.Data.Period = 120;
    for (int i = 0; i < tickets; ++i) {
        auto t = bench::sampleAccount(i);
        t->AT.Address = "https://push.example.com";
        t->AT.TypeAccount = "mobileauth";
        t->AT.TokenUID = "token-" + std::to_string(i);
        s.Data.AddTicket(std::move(t));
    }
    return s.EncryptData(kPin, app::salt).value();
}

// Checks the right PIN against `text` once per iteration.
void checkRightPin(benchmark::State& state, const std::string& text)
{
    store::Service s;
    for (auto _ : state) {
        auto st = s.DecryptData(kPin, app::salt, text);
        if (!st) {
            state.SkipWithError(st.error().Text().c_str());
            break;
        }
        benchmark::DoNotOptimize(st);
    }
}

void BM_PinCheckRight100(benchmark::State& state)
{
    const std::string text = storedText(100);
    checkRightPin(state, text);
}
BENCHMARK(BM_PinCheckRight100)->Unit(benchmark::kMillisecond);

// The check of a file whose block is stretched at the tests' cost: all but
// the stretch, about what a check cost before it.
void BM_PinCheckRight100Unstretched(benchmark::State& state)
{
    store::SetPinStretch(store::PinStretch{.logN = 1, .r = 1, .p = 1});
    const std::string text = storedText(100);
    store::SetPinStretch(store::PinStretch{});
    checkRightPin(state, text);
}
BENCHMARK(BM_PinCheckRight100Unstretched)->Unit(benchmark::kMillisecond);

void BM_PinCheckWrong100(benchmark::State& state)
{
    const std::string text = storedText(100);
    store::Service s;
    for (auto _ : state) {
        auto st = s.DecryptData("000000", app::salt, text);
        if (st || !st.error().Is(store::ErrInvalidPadding)) {
            state.SkipWithError("a wrong PIN was not refused");
            break;
        }
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(BM_PinCheckWrong100)->Unit(benchmark::kMillisecond);

void BM_BarePBKDF2(benchmark::State& state)
{
    unsigned char key[32];
    for (auto _ : state) {
        if (PKCS5_PBKDF2_HMAC(kPin.data(), static_cast<int>(kPin.size()),
                              reinterpret_cast<const unsigned char*>(app::salt.data()),
                              static_cast<int>(app::salt.size()), 4096, EVP_sha256(), sizeof key, key) != 1) {
            state.SkipWithError("PKCS5_PBKDF2_HMAC failed");
            break;
        }
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_BarePBKDF2)->Unit(benchmark::kMillisecond);

// The stretch alone, at the cost new files get (N = 2^14, r = 8, p = 1).
void BM_BareScrypt(benchmark::State& state)
{
    const store::PinStretch cost;
    const unsigned char entropy[32] = {1};
    const unsigned char salt[16] = {2};
    unsigned char key[32];
    for (auto _ : state) {
        if (EVP_PBE_scrypt(reinterpret_cast<const char*>(entropy), sizeof entropy, salt, sizeof salt,
                           std::uint64_t{1} << cost.logN, cost.r, cost.p, std::uint64_t{1} << 30, key,
                           sizeof key) != 1) {
            state.SkipWithError("EVP_PBE_scrypt failed");
            break;
        }
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_BareScrypt)->Unit(benchmark::kMillisecond);

// The parts of the check after the derivation, one by one, on the same
// store: where the time above the bare derivation goes.
std::vector<unsigned char> pinKey()
{
    return testsupport::FileKey(kPin, app::salt);
}

void BM_PartBase32Decode100(benchmark::State& state)
{
    const std::string text = storedText(100);
    for (auto _ : state) {
        auto block = global::Base32Decode(text);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_PartBase32Decode100)->Unit(benchmark::kMicrosecond);

void BM_PartUnprotect100(benchmark::State& state)
{
    const auto block = global::Base32Decode(storedText(100)).value();
    const auto key = pinKey();
    for (auto _ : state) {
        auto plain = store::unprotectData(block, key);
        if (!plain) {
            state.SkipWithError(plain.error().Text().c_str());
            break;
        }
        global::Wipe(*plain);
    }
}
BENCHMARK(BM_PartUnprotect100)->Unit(benchmark::kMicrosecond);

void BM_PartReadTickets100(benchmark::State& state)
{
    const auto block = global::Base32Decode(storedText(100)).value();
    auto plain = store::unprotectData(block, pinKey()).value();
    state.SetLabel(std::to_string(plain.size()) + " bytes of JSON");
    for (auto _ : state) {
        auto data = store::ReadUserData(plain);
        if (!data) {
            state.SkipWithError(data.error().Text().c_str());
            break;
        }
        store::ReleaseTickets(data->Tickets);
    }
    global::Wipe(plain);
}
BENCHMARK(BM_PartReadTickets100)->Unit(benchmark::kMicrosecond);

}  // namespace
