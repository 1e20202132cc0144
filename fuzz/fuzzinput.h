#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// The fuzzer's bytes split into a leading selector byte, which picks the
// variant a target exercises, and the text after it.
struct Input {
    std::uint8_t mode = 0;
    std::string_view rest;
};

inline Input splitInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return {};
    }
    return {data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)};
}

// Stops the program with a message when an invariant a target checks is
// broken; libFuzzer and the corpus replay both report the abort.
[[noreturn]] void broken(std::string_view what);

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
