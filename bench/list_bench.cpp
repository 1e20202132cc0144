// One once-a-second refresh of the account list as the main page runs it:
// the clock ticks, the list refills the cards in sight and Qt paints what
// changed. Every tick falls into a new 30-second step, so every visible code
// changes. The figure must not grow with tickets that are out of sight.
#include "sampleaccounts.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <string>

#include "app/accounts/accountList.h"
#include "app/core/clock.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/window.h"

namespace {

using namespace std::chrono_literals;

void fill(app::Service& service, int tickets)
{
    service.vault().Change([&](store::UserData& data) {
        for (int i = 0; i < tickets; ++i) {
            data.Tickets.push_back(bench::sampleAccount(i));
        }
        data.TicketsNull = false;
    });
}

void listRefresh(benchmark::State& state)
{
    auto clock = std::make_shared<app::ManualClock>(app::Clock::TimePoint{std::chrono::seconds(1'700'000'000)});
    app::Service service("/nonexistent/list-bench");
    service.SetClock(clock);
    fill(service, static_cast<int>(state.range(0)));
    app::Window window("list bench");
    window.SetFixedSize(QSize(320, 480));
    window.show();
    service.MainPage(&window);
    // The ticks below run the clock on by many lock periods; the auto-lock
    // would put the PIN page in place of the list after the first few.
    service.autoLock.Stop();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        clock->Advance(30s);  // the list's timer posts its refresh
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();  // the refresh and the repaint
    }
    auto* list = window.findChild<app::AccountList*>("accountList");
    state.counters["cards"] = static_cast<double>(list ? list->CardsBuilt() : 0);
    service.accountsScreen.Leave();
}

BENCHMARK(listRefresh)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::ApplyTheme(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
