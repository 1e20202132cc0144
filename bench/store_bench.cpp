/*
 * Times the store's encryption, decryption, iteration and account map on made-up tickets. Every
 * benchmark first has fill() load a fresh service outside the timed loop, then repeats its
 * operation and hands the result to DoNotOptimize, so the work is not compiled away. The
 * encrypting ones share one PIN and salt, so a text written by one service can be opened by
 * another.
 */
#include <cstdlib>
#include <memory>
#include <string>


#include <benchmark/benchmark.h>

#include "tests/support/datahome.h"

#include "store/service.h"

namespace {


constexpr std::string_view kPin = "135790";
constexpr std::string_view kSalt{"\x10\x0f\x0e\x0d\x0c\x0b\x0a\x09\x08\x07\x06\x05\x04\x03\x02\x01", 16};

// Lives at namespace scope so that the shipped stretch cost, not the cheap one of the tests,
// applies to all the benchmarks here.
const testsupport::ScopedDataHome dataHome{testsupport::ScopedDataHome::Stretch::AsShipped};

void fill(store::Service& s, int tickets)
{
    s.Data.Period = 120;
    for (int i = 0; i < tickets; ++i) {
        auto t = std::make_shared<parseurl::OtpURL>();
        // The kinds are mixed by index: of 100 tickets 25 are hotp, and those are all mobileauth
        // below, since a multiple of 4 is even. Ticket 4 is hotp, mobileauth and on push1.
        t->Type = i % 4 == 0 ? "hotp" : "totp";
        t->Issuer = "Issuer " + std::to_string(i);
        t->Account = "user" + std::to_string(i) + "@example.com";
        t->RawSecret = "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI";
        t->Algorithm = "SHA256";
        t->Digits = 6;
        t->Totp.Period = 30;
        t->Hotp.Counter = static_cast<std::uint64_t>(i);
        t->AT.Address = "https://push" + std::to_string(i % 3) + ".example.com";
        t->AT.Authkey = "c2JbipQ1YYoxxP3qe4TuqEDbdE4mgqQ0JUHd";
        t->AT.TypeAccount = i % 2 == 0 ? "mobileauth" : "mobileotp";
        t->AT.TokenUID = "token-" + std::to_string(i);
        t->PAT.State = parseurl::StatePushReady;
        s.Data.AddTicket(std::move(t));
    }
}

void BM_EncryptDecrypt100(benchmark::State& state)
{
    store::Service s;
    fill(s, 100);
    store::Service back;
    for (auto _ : state) {
        auto text = s.EncryptData(kPin, kSalt);
        auto st = back.DecryptData(kPin, kSalt, *text);
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(BM_EncryptDecrypt100)->Unit(benchmark::kMillisecond);

void BM_EncryptData100(benchmark::State& state)
{
    store::Service s;
    fill(s, 100);
    for (auto _ : state) {
        auto text = s.EncryptData(kPin, kSalt);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_EncryptData100)->Unit(benchmark::kMillisecond);

void BM_DecryptData100(benchmark::State& state)
{
    store::Service s;
    fill(s, 100);
    // Encrypted once, ahead of the loop, so only the decryption is timed.
    const std::string text = *s.EncryptData(kPin, kSalt);
    store::Service back;
    for (auto _ : state) {
        auto st = back.DecryptData(kPin, kSalt, text);
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(BM_DecryptData100)->Unit(benchmark::kMillisecond);

void BM_Iter(benchmark::State& state)
{
    store::Service s;
    fill(s, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& item : s.Iter()) {
            // Reading Digits makes the walk touch the ticket itself, not just its index.
            sum += item.Index + item.Value->Digits;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts tickets, not walks, so the rates for 10 and 1000 tickets compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Iter)->Arg(10)->Arg(1000);

void BM_MapMobileAuthAccount1000(benchmark::State& state)
{
    store::Service s;
    fill(s, 1000);
    for (auto _ : state) {
        auto m = s.MapMobileAuthAccount();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MapMobileAuthAccount1000)->Unit(benchmark::kMicrosecond);

}  // namespace
