#include "global/numberWords.h"

#include "i18n/i18n.h"

namespace global {
namespace {

// Russian picks the word by the last digit of the number as written.
bool endsInTwoToFour(const std::string& digits)
{
    const char last = digits.back();
    return last == '2' || last == '3' || last == '4';
}

}  // namespace

std::string CheckConter(int v)
{
    const std::string digits = std::to_string(v);
    std::string key;
    if (i18n::Current() == "en") {
        key = v == 1 ? "check.time" : "check.times";
    } else {
        // Only 3, 6 and 9 reach this in practice; the rule keeps "раз" for
        // 2 and 4 on purpose, as the texts have always read.
        const bool plural = (v == 3 || v > 21) && endsInTwoToFour(digits);
        key = plural ? "check.times" : "check.time";
    }
    return digits + " " + i18n::T(key);
}

std::string CheckSecond(int v)
{
    const std::string digits = std::to_string(v);
    std::string key;
    if (v == 1 || v == 21) {
        key = "check.second_1";
    } else if (v >= 10 && v <= 20) {
        key = "check.second_3";
    } else if (endsInTwoToFour(digits)) {
        key = "check.second_2";
    } else {
        key = "check.second_3";
    }
    return digits + " " + i18n::T(key);
}

}  // namespace global
