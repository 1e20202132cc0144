/*
 * Converts account kinds to and from their words; the mapping is not one-to-one: an empty text
 * reads as Otp but writes back as "mobileotp".
 */
#include "parseurl/accountKind.h"

namespace parseurl {
namespace {

constexpr std::string_view kOtpText = "mobileotp";
constexpr std::string_view kPushText = "mobileauth";

}  // namespace

AccountKind ReadAccountKind(std::string_view text)
{
    return text == kPushText ? AccountKind::Push : AccountKind::Otp;
}

std::string_view AccountKindText(AccountKind kind)
{
    return kind == AccountKind::Push ? kPushText : kOtpText;
}

}  // namespace parseurl
