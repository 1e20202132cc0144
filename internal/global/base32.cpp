#include "global/base32.h"

#include <array>
#include <cstdint>

#include "global/wipe.h"

namespace global {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr unsigned char kInvalid = 0xFF;

constexpr std::array<unsigned char, 256> makeDecodeMap()
{
    std::array<unsigned char, 256> map{};
    map.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        map[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    }
    return map;
}
constexpr auto kDecodeMap = makeDecodeMap();

std::unexpected<Error> corrupt(std::size_t at)
{
    return Fail("illegal base32 data at input byte " + std::to_string(at));
}

}  // namespace

std::string Base32Encode(std::span<const unsigned char> data)
{
    std::string out;
    out.reserve((data.size() + 4) / 5 * 8);
    for (std::size_t i = 0; i < data.size(); i += 5) {
        const std::size_t n = std::min<std::size_t>(5, data.size() - i);
        std::uint64_t block = 0;
        for (std::size_t k = 0; k < 5; ++k) {
            block = (block << 8) | (k < n ? data[i + k] : 0);
        }
        // Characters that carry at least one bit of the n input bytes.
        const std::size_t chars = (n * 8 + 4) / 5;
        for (std::size_t k = 0; k < 8; ++k) {
            out.push_back(k < chars ? kAlphabet[(block >> (35 - 5 * k)) & 0x1F] : '=');
        }
    }
    return out;
}

namespace {

// Eight characters of the alphabet, the usual case, as five bytes at `to`;
// false, and nothing written, when one of them is anything else.
bool decodeWholeQuantum(const unsigned char* in, unsigned char* to)
{
    // Written out rather than looped: the eight lookups are independent, and
    // this is the loop that decodes the whole ticket file.
    const std::uint64_t v0 = kDecodeMap[in[0]], v1 = kDecodeMap[in[1]], v2 = kDecodeMap[in[2]],
                        v3 = kDecodeMap[in[3]], v4 = kDecodeMap[in[4]], v5 = kDecodeMap[in[5]],
                        v6 = kDecodeMap[in[6]], v7 = kDecodeMap[in[7]];
    if ((v0 | v1 | v2 | v3 | v4 | v5 | v6 | v7) & 0xE0) {
        return false;
    }
    const std::uint64_t block =
        v0 << 35 | v1 << 30 | v2 << 25 | v3 << 20 | v4 << 15 | v5 << 10 | v6 << 5 | v7;
    to[0] = static_cast<unsigned char>(block >> 32);
    to[1] = static_cast<unsigned char>(block >> 24);
    to[2] = static_cast<unsigned char>(block >> 16);
    to[3] = static_cast<unsigned char>(block >> 8);
    to[4] = static_cast<unsigned char>(block);
    return true;
}

// Decodes `src` (line breaks already removed) into `out`.
Status decodeInto(std::string_view src, std::vector<unsigned char>& out)
{
    out.resize((src.size() + 7) / 8 * 5);
    unsigned char* to = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(src.data());
    const std::size_t total = src.size();
    std::size_t pos = 0;
    bool end = false;
    while (pos < total && !end) {
        if (total - pos >= 8 && decodeWholeQuantum(in + pos, to)) {
            pos += 8;
            to += 5;
            continue;
        }
        std::array<unsigned char, 8> quantum{};
        std::size_t have = 8;
        for (std::size_t j = 0; j < 8;) {
            if (pos == total) {
                // The input stops inside a quantum without its padding.
                return corrupt(pos - j);
            }
            const unsigned char c = in[pos++];
            const std::size_t rest = total - pos;
            if (c == '=' && j >= 2 && rest < 8) {
                if (rest + j < 7) {
                    return corrupt(total);
                }
                for (std::size_t k = 0; k < 7 - j; ++k) {
                    if (rest > k && src[pos + k] != '=') {
                        return corrupt(pos + k - 1);
                    }
                }
                have = j;
                end = true;
                // One, three or six characters do not fill a whole byte.
                if (have == 1 || have == 3 || have == 6) {
                    return corrupt(pos - 1);
                }
                break;
            }
            const unsigned char value = kDecodeMap[c];
            if (value == kInvalid) {
                return corrupt(pos - 1);
            }
            quantum[j++] = value;
        }

        std::uint64_t block = 0;
        for (unsigned char v : quantum) {
            block = (block << 5) | v;
        }
        const std::size_t bytes = have * 5 / 8;
        for (std::size_t k = 0; k < bytes; ++k) {
            *to++ = static_cast<unsigned char>(block >> (32 - 8 * k));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return {};
}

}  // namespace

Result<std::vector<unsigned char>> Base32Decode(std::string_view text)
{
    // Secrets pass through here, so the working copy without line breaks
    // (made only when there are any) and the output are wiped on every path
    // but the decoded result handed to the caller.
    std::string src;
    if (text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos) {
        src.reserve(text.size());
        for (char c : text) {
            if (c != '\r' && c != '\n') {
                src.push_back(c);
            }
        }
        text = src;
    }
    std::vector<unsigned char> out;
    auto status = decodeInto(text, out);
    Wipe(src);
    if (!status) {
        Wipe(out);
        return std::unexpected(status.error());
    }
    return out;
}

}  // namespace global
