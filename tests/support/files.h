#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The whole content of a file as bytes, by default as a string; pass the
// byte container a test compares with (std::vector<unsigned char>, say).
// A file that cannot be opened reads as empty: the tests that use this
// compare the content, so a missing file fails there.
template <class Bytes = std::string>
Bytes ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
