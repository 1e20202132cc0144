// The service's shutdown while work is under way: a worker waiting for a
// server, a worker in a pause and running timers that use the clock and the
// store must all end promptly, before what they use goes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "app/core/service.h"
#include "client/request/request.h"
#include "internal/client/tests/testserver.h"

namespace app {
namespace {

using namespace std::chrono_literals;

TEST(ServiceShutdownTest, WorkersAndTimersEndPromptlyWhileTheServiceIsStillWhole)
{
    clienttest::TestServer server;
    server.Hold();  // the request below never gets its answer

    auto service = std::make_unique<Service>(std::filesystem::temp_directory_path() / "shutdown-test-unused");
    Service& s = *service;
    std::promise<global::Status> requestEnd;
    std::promise<bool> pauseEnd;

    ASSERT_TRUE(s.workers().Start([&, url = server.Address() + "/updateTokens"](std::stop_token stop) {
        client::Request request{.URL = url, .Body = "{}", .Stop = stop};
        auto answer = client::HTTPClient{}.Do(request);
        requestEnd.set_value(answer ? global::Status{} : std::unexpected(answer.error()));
    }));
    // The pausing worker's end tells that shutdown has begun.
    std::promise<void> pauseOver;
    std::shared_future<void> shutdownBegun = pauseOver.get_future().share();
    ASSERT_TRUE(s.workers().Start([&](std::stop_token stop) {
        pauseEnd.set_value(s.clock().Sleep(1h, stop));
        pauseOver.set_value();
    }));
    ASSERT_TRUE(server.WaitForRequests(1));

    // A timer callback under way when shutdown begins, which then still
    // reads the clock and the store.
    std::promise<void> inside;
    s.clock().After(0ms, [&s, &inside, shutdownBegun] {
        inside.set_value();
        shutdownBegun.wait_for(10s);
        s.clock().Now();
        s.vault().Iter();
    });
    inside.get_future().wait();

    // A ticking timer that reads the clock and the store, and on each tick
    // starts a one-shot timer that does the same: timers started while the
    // service goes down must not outlive it either.
    std::atomic<int> ticks{0};
    s.clock().Every(1ms, [&s, &ticks] {
        s.clock().Now();
        s.vault().Iter();
        s.clock().After(1ms, [&s] { s.vault().Iter(); });
        ++ticks;
    });
    while (ticks < 3) {
        std::this_thread::yield();
    }

    auto destroyed = std::async(std::launch::async, [&] { service.reset(); });
    ASSERT_EQ(destroyed.wait_for(10s), std::future_status::ready) << "shutdown hung";

    auto request = requestEnd.get_future().get();
    ASSERT_FALSE(request.has_value());
    EXPECT_TRUE(request.error().Is(client::ErrCanceled())) << request.error().Text();
    EXPECT_FALSE(pauseEnd.get_future().get());
    server.Release();
}

}  // namespace
}  // namespace app
