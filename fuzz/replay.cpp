// Runs a fuzz target once on every file of the folders and files given on
// the command line, without libFuzzer: the corpus replay that ctest runs on
// every build, sanitizer builds included.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "fuzzinput.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

bool runFile(const fs::path& path)
{
    // A path given on the command line that names no file is a mistake, not
    // an empty input.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const auto bytes = testsupport::ReadWholeFile<std::vector<char>>(path);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::vector<fs::path> files;
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.push_back(arg);
        }
        for (const auto& file : files) {
            if (!runFile(file)) {
                return 1;
            }
            ++count;
        }
    }
    // An empty corpus would make the replay pass without testing anything.
    if (count == 0) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    std::printf("%zu inputs replayed\n", count);
    return 0;
}
