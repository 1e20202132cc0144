#pragma once

#include <string>

namespace global {

// "<v> <word for times>" in the current interface language: 1 time, 3 times;
// 3 раза, 6 раз, 9 раз.
std::string CheckConter(int v);

// "<v> <word for seconds>" in the current interface language: 1 second,
// 22 seconds; 21 секунду, 22 секунды, 11 секунд.
std::string CheckSecond(int v);

}  // namespace global
