// libFuzzer target: every kernel must give the byte-at-a-time output, and only plain 7-bit text. The input is
// also converted repeated past two stretches, so that the choice of path meets the fuzzer's bytes at stretch edges.
#include "plain_path.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(const std::string& input)
{
    const std::string expected = plain_path(input);
    for (unsigned char byte : expected) {
        if (!(byte == '\n' || byte == '\r' || (byte >= 0x20 && byte <= 0x7F))) {
            std::fprintf(stderr, "byte %02X in the output\n", byte);
            std::abort();
        }
    }
    for (convert_kernel kernel : kernels()) {
        if (block_path(input, kernel) != expected) {
            std::fprintf(stderr, "kernel %s differs from the byte-at-a-time path on %zu bytes\n", name(kernel),
                         input.size());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    check(input);
    if (size > 0) {
        std::string repeated;
        while (repeated.size() < 2 * stretch_size + group_size + group_lookahead)
            repeated += input;
        check(repeated);
    }
    return 0;
}
