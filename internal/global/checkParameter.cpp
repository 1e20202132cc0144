#include "global/checkParameter.h"

namespace global {

bool CheckUrl(std::string_view text)
{
    return text.find("zorticket") != std::string_view::npos && text.find("address") != std::string_view::npos &&
           text.find("http") != std::string_view::npos;
}

}  // namespace global
