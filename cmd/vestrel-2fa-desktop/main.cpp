#include "app/core/service.h"
#include "global/findProcess.h"
#include "global/log.h"
#include "global/nodump.h"

int main()
{
    if (auto kept = global::KeepOutOfCoreDumps(); !kept) global::Log(kept.error().Text());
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
