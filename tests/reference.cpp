#include "reference.h"

#include "convert_rules.h"

#include <cstdio>

std::string reference_replacement(unsigned char byte)
{
    if (byte >= 0x20 && byte <= 0x7F)
        return std::string(1, static_cast<char>(byte));
    return byte < 0x20 ? convert_control(byte) : convert_extended(byte);
}

std::string reference_conversion(const std::string& input)
{
    std::string output;
    for (char c : input)
        output += reference_replacement(static_cast<unsigned char>(c));
    return output;
}

std::string kernel_conversion(const std::string& input, const convert_kernel& kernel)
{
    std::vector<unsigned char> in(input.begin(), input.end());
    std::vector<unsigned char> out(input.size() * longest_replacement);
    const auto length = convert_block_with(kernel, in.data(), in.size(), out.data());
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

std::vector<const convert_kernel*> runnable_kernels()
{
    static bool told = false;
    std::vector<const convert_kernel*> runnable;
    for (const convert_kernel& kernel : convert_kernels) {
        if (kernel.available())
            runnable.push_back(&kernel);
        else if (!told)
            std::printf("kernel %s: not tested, this processor cannot run it\n", kernel.name);
    }
    told = true;
    return runnable;
}
