#include "app/core/serverStatus.h"

#include "app/core/errorText.h"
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
            // A network failure starts with its line in the interface
            // language; a server down for maintenance, say, answers with a
            // status that line names.
            text += "\n" + ErrorText(*state.err);
        }
        return text;
    }
    return i18n::T("listotp.status_no_answer");
}

}  // namespace app
