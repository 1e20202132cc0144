// TOTP codes per second with each hash, as the account list asks for them:
// one code from the ticket's Base32 secret at a given time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/core/otpcode.h"
#include "global/base32.h"
#include "tests/support/tickets.h"

namespace {

parseurl::OtpURL benchTicket(const char* algorithm, std::string_view seed)
{
    parseurl::OtpURL t = testsupport::TotpTicket(
        "", "", global::Base32Encode({reinterpret_cast<const unsigned char*>(seed.data()), seed.size()}));
    t.Algorithm = algorithm;
    return t;
}

void totpCodes(benchmark::State& state, const char* algorithm, std::string_view seed)
{
    const parseurl::OtpURL ticket = benchTicket(algorithm, seed);
    app::TimePoint now{std::chrono::seconds(1'700'000'000)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::totpCode(ticket, now));
        now += std::chrono::seconds(30);  // a new time step every code
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(totpCodes, SHA1, "SHA1", "12345678901234567890");
BENCHMARK_CAPTURE(totpCodes, SHA256, "SHA256", "12345678901234567890123456789012");
BENCHMARK_CAPTURE(totpCodes, SHA512, "SHA512", "1234567890123456789012345678901234567890123456789012345678901234");

}  // namespace
