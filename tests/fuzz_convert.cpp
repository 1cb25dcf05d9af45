// libFuzzer target: every kernel must give the byte-at-a-time output, and only plain 7-bit text. The kernels that
// choose their path per stretch also convert the input repeated past two stretches, so that the choice meets the
// fuzzer's bytes at stretch edges.
#include "plain_path.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void expect_same(const std::string& input, const std::string& expected, convert_kernel kernel)
{
    if (block_path(input, kernel) != expected) {
        std::fprintf(stderr, "kernel %s differs from the byte-at-a-time path on %zu bytes\n", name(kernel),
                     input.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string expected = plain_path(input);
    for (unsigned char byte : expected) {
        if (!(byte == '\n' || byte == '\r' || (byte >= 0x20 && byte <= 0x7F))) {
            std::fprintf(stderr, "byte %02X in the output\n", byte);
            std::abort();
        }
    }
    for (convert_kernel kernel : kernels())
        expect_same(input, expected, kernel);
    if (size == 0)
        return 0;
    // Each byte's replacement stands alone, so the repeated input's output is the output repeated.
    std::string repeated, repeated_expected;
    while (repeated.size() < 2 * stretch_size + group_size + group_lookahead) {
        repeated += input;
        repeated_expected += expected;
    }
    for (convert_kernel kernel : {convert_kernel::ssse3, convert_kernel::avx2})
        if (convert_kernel_available(kernel))
            expect_same(repeated, repeated_expected, kernel);
    return 0;
}
