// libFuzzer target: every kernel must give the reference's output, and the reference only plain 7-bit text.
#include "reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t length)
{
    const std::string input(reinterpret_cast<const char*>(data), length);
    const std::string expected = reference_conversion(input);
    for (unsigned char byte : expected) {
        if (!(byte == '\n' || byte == '\r' || (byte >= 0x20 && byte <= 0x7F))) {
            std::fprintf(stderr, "byte %02X in the output\n", byte);
            std::abort();
        }
    }
    for (const convert_kernel* kernel : runnable_kernels()) {
        if (kernel_conversion(input, *kernel) != expected) {
            std::fprintf(stderr, "kernel %s differs from the reference on %zu bytes\n", kernel->name, length);
            std::abort();
        }
    }
    return 0;
}
