#include "byte_verdicts.h"
#include "convert.h"
#include "convert_block.h"
#include "convert_kernels.h"
#include "expected_bytes.h"
#include "hex.h"
#include "plain_path.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(PlainPath, EveryByteBecomesItsReplacement)
{
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        EXPECT_EQ(hex(plain_replacement(byte)), hex(expected_replacement(byte)))
            << "byte " << hex_pairs({static_cast<char>(byte)});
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

#if defined(GSCOUR_X86_KERNELS)
// The byte tests inside the vector kernels, each built for its instruction set, say of every byte value in every
// lane what the hand-written table says: passes unchanged, is longer than one byte, begins with this byte.
TEST(KernelByteTests, AgreeWithTheTableForEveryByteInEveryLane)
{
    struct Width {
        const char* name;
        convert_kernel kernel;
        void (*find)(byte_verdicts&);
    };
    const Width widths[] = {{"sse2", convert_kernel::sse2, find_byte_verdicts_sse2},
                            {"ssse3", convert_kernel::ssse3, find_byte_verdicts_ssse3},
                            {"avx2", convert_kernel::avx2, find_byte_verdicts_avx2}};
    const auto verdict = [](bool held) { return held ? 1 : 2; };
    for (const Width& width : widths) {
        if (!convert_kernel_available(width.kernel))
            continue;
        byte_verdicts found;
        width.find(found);
        EXPECT_EQ(found.dense, width.kernel != convert_kernel::sse2) << width.name;
        for (int value = 0; value < 256; ++value) {
            const std::string replacement = expected_replacement(static_cast<unsigned char>(value));
            const bool unchanged = replacement == std::string(1, static_cast<char>(value));
            const bool longer = replacement.size() > 1;
            EXPECT_EQ(found.unchanged[value], verdict(unchanged)) << width.name << ": passes_unchanged, byte " << value;
            EXPECT_EQ(found.lengthening[value], verdict(longer)) << width.name << ": lengthens, byte " << value;
            if (!found.dense)
                continue;
            EXPECT_EQ(found.marked[value], verdict(longer)) << width.name << ": look_up's mark, byte " << value;
            if (!longer) {
                EXPECT_EQ(found.first[value], static_cast<unsigned char>(replacement[0]))
                    << width.name << ": first_bytes, byte " << value;
            }
        }
    }
}
#endif

// Every byte value, several times over, well inside the part of the input that the vector kernels take.
std::string every_byte_many_times()
{
    std::string input;
    for (int round = 0; round < 4; ++round)
        input += all_bytes();
    return input + std::string(group_size + group_lookahead, 'x');
}

TEST(BlockPath, EveryByteBecomesItsReplacement)
{
    const std::string input = every_byte_many_times();
    for (convert_kernel kernel : kernels())
        EXPECT_EQ(first_difference(input, block_path(input, kernel)), "") << name(kernel);
}

TEST(BlockPath, TheDefaultKernelIsOneOfThem)
{
    const std::string input = every_byte_many_times();
    std::vector<unsigned char> out(input.size() * longest_replacement);
    const auto length = convert_block(reinterpret_cast<const unsigned char*>(input.data()), input.size(), out.data());
    EXPECT_EQ(first_difference(input, std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length))), "");
}

// Every byte value at every position of inputs whose lengths straddle the sizes the block path works in, amid
// bytes that pass unchanged, that are replaced one for one, and that lengthen.
TEST(BlockPath, EqualsPlainPathForEveryByteAtEveryPosition)
{
    struct Background {
        char byte;
        std::vector<std::size_t> lengths;
    };
    // Up to 191 bytes only the word kernel and the table take part; from 192 on, one or two vector groups.
    const Background backgrounds[] = {
        {'x', {1, 7, 8, 9, 63, 64, 65, 191, 192, 193, 257}},
        {'\xCD', {9, 192, 257}},
        {'\x91', {193}},
    };
    const std::vector<convert_kernel> all = kernels();
    for (const Background& background : backgrounds) {
        const std::string around = plain_replacement(static_cast<unsigned char>(background.byte));
        for (std::size_t length : background.lengths) {
            std::string input(length, background.byte);
            for (std::size_t position = 0; position < length; ++position) {
                std::string before, after;
                for (std::size_t i = 0; i < position; ++i)
                    before += around;
                for (std::size_t i = position + 1; i < length; ++i)
                    after += around;
                for (int value = 0; value < 256; ++value) {
                    input[position] = static_cast<char>(value);
                    const std::string expected = before + plain_replacement(static_cast<unsigned char>(value)) + after;
                    for (convert_kernel kernel : all) {
                        const std::string actual = block_path(input, kernel);
                        if (actual != expected) {
                            ADD_FAILURE() << name(kernel) << ": byte " << value << " at " << position << " of "
                                          << length << " amid " << hex(std::string(1, background.byte))
                                          << "\nexpected " << hex(expected) << "\nactual   " << hex(actual);
                            return;
                        }
                    }
                }
                input[position] = background.byte;
            }
        }
    }
}

// Text that each path handles in its own way: plain, with an accent now and then, box drawing, tabs.
std::string stretch_of(char kind, std::size_t length, std::mt19937& random)
{
    std::uniform_int_distribution<int> plain(0x20, 0x7E), any(0, 255), percent(0, 99);
    const std::string box = "\xC9\xCD\xBB\xBA\xC8\xBC\xB0\xB1\xB2\xDB\x1B[1;37m\r\n";
    std::string text(length, ' ');
    for (char& c : text) {
        switch (kind) {
        case 'p': c = static_cast<char>(plain(random)); break;                                          // plain
        case 'a': c = static_cast<char>(percent(random) == 0 ? 0x80 + percent(random) % 40 : plain(random)); break;
        case 'b': c = box[static_cast<std::size_t>(any(random)) % box.size()]; break;                // box drawing
        case 't': c = static_cast<char>(percent(random) < 20 ? '\t' : plain(random)); break;            // tabs
        default: c = static_cast<char>(any(random)); break;                                            // anything
        }
    }
    return text;
}

// Each stretch chooses its path from its head, and the sparse path gives a stretch up to the dense one when it
// turns dense: every byte value at the edges where the choice changes.
TEST(BlockPath, EachStretchTakesItsPathAndEveryByteCrossesTheEdges)
{
    std::mt19937 random(12);
    struct Layout {
        const char* kinds;  // one kind per piece, each piece head_piece or a stretch long
        bool short_heads;   // each stretch begins with a plain piece the size of the head, then its own kind
    };
    const Layout layouts[] = {{"pb", false}, {"bp", false}, {"pt", true}, {"ab", true}};
    const std::size_t head_piece = 8 * group_size + 3;
    const std::vector<convert_kernel> chosen = {convert_kernel::ssse3, convert_kernel::avx2};
    for (const Layout& layout : layouts) {
        std::string input;
        for (const char* kind = layout.kinds; *kind != '\0'; ++kind) {
            if (layout.short_heads)
                input += stretch_of('p', head_piece, random);
            input += stretch_of(*kind, stretch_size - (layout.short_heads ? head_piece : 0), random);
        }
        input += stretch_of('p', group_size + group_lookahead, random);
        // Where the replacement of each input byte begins in the plain path's output.
        const std::string plain = plain_path(input);
        std::vector<std::size_t> starts{0};
        for (char c : input)
            starts.push_back(starts.back() + plain_replacement(static_cast<unsigned char>(c)).size());
        for (std::size_t edge : {head_piece, stretch_size, stretch_size + head_piece}) {
            for (std::size_t position = edge - 1; position <= edge + 1; ++position) {
                const char kept = input[position];
                const std::string before = plain.substr(0, starts[position]), after = plain.substr(starts[position + 1]);
                for (int value = 0; value < 256; ++value) {
                    input[position] = static_cast<char>(value);
                    const std::string expected = before + plain_replacement(static_cast<unsigned char>(value)) + after;
                    for (convert_kernel kernel : chosen) {
                        if (!convert_kernel_available(kernel))
                            continue;
                        ASSERT_EQ(block_path(input, kernel), expected)
                            << name(kernel) << ", layout " << layout.kinds << ": byte " << value << " at " << position;
                    }
                }
                input[position] = kept;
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

// Long inputs of pieces of every kind and of any length, so that stretches begin anywhere and change their minds.
TEST(BlockPath, EqualsPlainPathOnMixedInputAcrossManyStretches)
{
    std::mt19937 random(437);
    std::uniform_int_distribution<std::size_t> piece(1, 3 * stretch_size), kind(0, 4);
    for (int round = 0; round < 12; ++round) {
        std::string input;
        while (input.size() < 8 * stretch_size)
            input += stretch_of("pabtr"[kind(random)], piece(random), random);
        const std::string expected = plain_path(input);
        for (convert_kernel kernel : kernels())
            ASSERT_EQ(block_path(input, kernel), expected) << name(kernel) << ", round " << round;
    }
}

}  // namespace
