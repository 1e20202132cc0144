#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/core/service.h"
#include "global/findProcess.h"
#include "global/log.h"
#include "global/nodump.h"
#include "options.h"

int main(int argc, char** argv)
{
    const cli::Options options = cli::Parse(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    switch (options.action) {
    case cli::Action::Help:
        std::fputs(cli::UsageText().c_str(), stdout);
        return 0;
    case cli::Action::Version:
        std::fputs(cli::VersionText().c_str(), stdout);
        return 0;
    case cli::Action::Run:
        break;
    }
    if (const std::string ignored = cli::IgnoredText(options); !ignored.empty()) {
        global::Log(ignored);
    }
    // The key store reads its choice from the environment, where tests and
    // users can also set it.
    if (options.keyFile) {
        qputenv("VESTREL_KEY_STORE", "file");
    }

    if (auto kept = global::KeepOutOfCoreDumps(); !kept) {
        global::Log(kept.error().Text());
    }
    app::Service service;

    auto copies = global::FindDublicateProcess();
    if (!copies) {
        // Without the current user the copies cannot be counted; start nothing.
        global::Log(copies.error().Text());
        return 0;
    }
    if (copies->count >= 2) {
        return 1;
    }

    if (auto started = service.New(copies->another); !started) {
        global::Log(started.error().Text());
        return 1;
    }
    return service.Run();
}
