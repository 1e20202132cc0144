#include "app/core/serverStatus.h"

#include "i18n/i18n.h"

namespace app {

std::string serverStatusText(const StateColor& state)
{
    if (state.color == blue) {
        return i18n::T("listotp.status_reachable");
    }
    if (state.color == red) {
        std::string text = i18n::T("listotp.status_unreachable");
        if (state.err) {
            text += "\n" + state.err->Text();
        }
        return text;
    }
    return i18n::T("listotp.status_no_answer");
}

}  // namespace app
