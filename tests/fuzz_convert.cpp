// libFuzzer target: every kernel must give the byte-at-a-time output, and only plain 7-bit text.
#include "plain_path.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    for (convert_kernel kernel : kernels()) {
        if (block_path(input, kernel) != expected) {
            std::fprintf(stderr, "kernel %s differs from the byte-at-a-time path\n", name(kernel));
            std::abort();
        }
    }
    return 0;
}
