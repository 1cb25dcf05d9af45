#include "plain_path.h"

#include "convert.h"

std::string plain_replacement(unsigned char byte)
{
    if (byte >= 0x20 && byte <= 0x7F)
        return std::string(1, static_cast<char>(byte));
    return byte < 0x20 ? convert_control(byte) : convert_extended(byte);
}

std::string plain_path(const std::string& input)
{
    std::string output;
    for (char c : input)
        output += plain_replacement(static_cast<unsigned char>(c));
    return output;
}

std::string block_path(const std::string& input, convert_kernel kernel)
{
    std::vector<unsigned char> in(input.begin(), input.end());
    std::vector<unsigned char> out(input.size() * longest_replacement);
    const auto length = convert_block_with(kernel, in.data(), in.size(), out.data());
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

std::vector<convert_kernel> kernels()
{
    std::vector<convert_kernel> available;
    for (convert_kernel kernel : {convert_kernel::word, convert_kernel::sse2, convert_kernel::ssse3_sparse,
                                  convert_kernel::ssse3_dense, convert_kernel::ssse3, convert_kernel::avx2_sparse,
                                  convert_kernel::avx2_dense, convert_kernel::avx2})
        if (convert_kernel_available(kernel))
            available.push_back(kernel);
    return available;
}

const char* name(convert_kernel kernel)
{
    switch (kernel) {
    case convert_kernel::word: return "word";
    case convert_kernel::sse2: return "sse2";
    case convert_kernel::ssse3_sparse: return "ssse3 sparse";
    case convert_kernel::ssse3_dense: return "ssse3 dense";
    case convert_kernel::avx2_sparse: return "avx2 sparse";
    case convert_kernel::avx2_dense: return "avx2 dense";
    case convert_kernel::ssse3: return "ssse3";
    case convert_kernel::avx2: return "avx2";
    }
    return "?";
}
