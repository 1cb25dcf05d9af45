#include "convert.h"
#include "convert_block.h"
#include "convert_kernels.h"
#include "expected_bytes.h"
#include "hex.h"
#include "plain_path.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(PlainPath, EveryByteBecomesItsReplacement)
{
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        EXPECT_EQ(hex(plain_replacement(byte)), hex(expected_replacement(byte))) << "byte " << value;
    }
}

TEST(PlainPath, LongerReplacementsComeWholeAndInOrder)
{
    struct Case {
        unsigned char byte;
        const char* replacement;
    };
    const Case cases[] = {
        {0x09, "        "}, {0x91, "ae"}, {0x92, "AE"}, {0x0A, "\n"}, {0x0D, "\r"}, {0x82, "e"}, {0xFF, " "},
    };
    for (const Case& c : cases) {
        const char* text = c.byte < 0x20 ? convert_control(c.byte) : convert_extended(c.byte);
        EXPECT_STREQ(text, c.replacement) << "byte " << int(c.byte);
    }
}

TEST(BlockPath, EveryByteBecomesItsReplacement)
{
    for (convert_kernel kernel : kernels())
        EXPECT_EQ(hex(block_path(all_bytes(), kernel)), hex(expected_output(all_bytes()))) << name(kernel);
}

TEST(BlockPath, TheDefaultKernelIsOneOfThem)
{
    std::vector<unsigned char> out(256 * longest_replacement + convert_block_overrun);
    const std::string input = all_bytes();
    const auto length = convert_block(reinterpret_cast<const unsigned char*>(input.data()), input.size(), out.data());
    EXPECT_EQ(hex(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length))),
              hex(expected_output(input)));
}

// Every byte value at every position of inputs whose lengths straddle the sizes the block path works in.
TEST(BlockPath, EqualsPlainPathForEveryByteAtEveryPosition)
{
    const std::size_t lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 191, 192, 193, 257};
    for (convert_kernel kernel : kernels()) {
        for (std::size_t length : lengths) {
            for (std::size_t position = 0; position < length; ++position) {
                for (int value = 0; value < 256; ++value) {
                    std::string input(length, 'x');
                    input[position] = static_cast<char>(value);
                    const std::string expected = plain_path(input);
                    const std::string actual = block_path(input, kernel);
                    if (actual != expected) {
                        ADD_FAILURE() << name(kernel) << ": byte " << value << " at " << position << " of " << length
                                      << "\nexpected " << hex(expected) << "\nactual   " << hex(actual);
                        return;
                    }
                }
            }
        }
    }
}

TEST(BlockPath, EqualsPlainPathOnRandomInput)
{
    std::mt19937 random(20261221);
    // Share of bytes drawn from outside 0x20-0x7F: none, as in prose, dense, and every byte equally likely.
    const double shares[] = {0.0, 0.01, 0.3, 1.0};
    for (double share : shares) {
        std::bernoulli_distribution special(share);
        std::uniform_int_distribution<int> any(0, 255), plain(0x20, 0x7F);
        std::uniform_int_distribution<std::size_t> length(0, 5000);
        for (int round = 0; round < 200; ++round) {
            std::string input(length(random), '\0');
            for (char& c : input)
                c = static_cast<char>(special(random) ? any(random) : plain(random));
            const std::string expected = plain_path(input);
            for (convert_kernel kernel : kernels())
                ASSERT_EQ(block_path(input, kernel), expected) << name(kernel) << ", share " << share << ", input " << hex(input);
        }
    }
}

}  // namespace
