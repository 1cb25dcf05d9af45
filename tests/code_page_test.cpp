// The code pages other than 437: each one's rules against the fixture written out by hand from its chart
// (GSCOUR_CODE_PAGES), and every kernel that takes them against those rules applied one byte at a time.
#include "code_page_rules.h"
#include "convert_kernels.h"
#include "expected_bytes.h"
#include "hex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using code_page_bytes = std::map<std::string, std::array<std::string, 256>>;

// The fixture's columns by code page name: bytes 0x00-0x7F from the replacements of code page 437, which every
// code page shares, the rest from the fixture's rows. Throws unless each of 0x80-0xFF has one row of each column.
code_page_bytes read_code_pages(const std::string& path)
{
    std::ifstream rows(path);
    if (!rows)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::string> pages;
    code_page_bytes expected;
    int number = 0;
    for (std::string line; std::getline(rows, line);) {
        const std::string where = path + ":" + std::to_string(++number);
        std::istringstream fields(line.substr(0, line.find('#')));
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        if (words[0] == "pages") {
            pages.assign(words.begin() + 1, words.end());
            for (const std::string& page : pages)
                for (int value = 0; value < 0x80; ++value)
                    expected[page][value] = expected_replacement(static_cast<unsigned char>(value));
            continue;
        }
        const std::string byte = bytes_of_hex(words[0], where);
        if (byte.size() != 1 || static_cast<unsigned char>(byte[0]) < 0x80 || words.size() != pages.size() + 1)
            throw std::runtime_error(where + ": a row is a byte from 80 and its replacement in each code page");
        for (std::size_t column = 0; column < pages.size(); ++column) {
            std::string& replacement = expected[pages[column]][static_cast<unsigned char>(byte[0])];
            if (!replacement.empty())
                throw std::runtime_error(where + ": a second row for byte " + words[0]);
            replacement = bytes_of_hex(words[column + 1], where);
        }
    }
    for (const auto& [page, replacements] : expected)
        for (int value = 0x80; value < 256; ++value)
            if (replacements[value].empty())
                throw std::runtime_error(path + ": no row for byte " + hex_pairs({static_cast<char>(value)}));
    return expected;
}

const code_page_bytes& fixture()
{
    static const code_page_bytes bytes = read_code_pages(GSCOUR_CODE_PAGES);
    return bytes;
}

// Every code page but 437, by its name.
std::vector<std::pair<std::string, code_page>> other_code_pages()
{
    std::vector<std::pair<std::string, code_page>> pages;
    for (unsigned page = 1; page < code_page_count; ++page)
        pages.emplace_back(code_page_names[page], static_cast<code_page>(page));
    return pages;
}

std::string rule_of(code_page page, unsigned char byte)
{
    const replacement_table& table = table_of(page);
    return std::string(table.bytes[byte], table.bytes[byte] + table.length[byte]);
}

std::string reference_conversion_from(code_page page, const std::string& input)
{
    std::string output;
    for (char c : input)
        output += rule_of(page, static_cast<unsigned char>(c));
    return output;
}

std::string converted(code_page page, const std::string& input, const code_page_kernel* kernel)
{
    std::vector<unsigned char> in(input.begin(), input.end());
    std::vector<unsigned char> out(input.size() * longest_replacement);
    const size length = kernel ? convert_block_from_with(*kernel, page, in.data(), in.size(), out.data())
                               : convert_block_from(page, in.data(), in.size(), out.data());
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

std::vector<const code_page_kernel*> runnable_code_page_kernels()
{
    std::vector<const code_page_kernel*> runnable;
    for (const code_page_kernel& kernel : code_page_kernels)
        if (kernel.available())
            runnable.push_back(&kernel);
    return runnable;
}

TEST(CodePages, EachCodePageNamedInTheFixture)
{
    for (const auto& [name, page] : other_code_pages())
        EXPECT_EQ(fixture().count(name), 1u) << name;
    EXPECT_EQ(fixture().size(), code_page_count - 1);
}

// The rules derived from each code page's characters give every byte what the fixture says, and so does
// convert_block_from on all the bytes at once.
TEST(CodePages, EveryByteBecomesWhatTheFixtureSays)
{
    for (const auto& [name, page] : other_code_pages()) {
        const auto& expected = fixture().at(name);
        std::string every_expected;
        for (int value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            EXPECT_EQ(hex(rule_of(page, byte)), hex(expected[byte])) << name << ", byte " << hex_pairs({char(byte)});
            every_expected += expected[byte];
        }
        EXPECT_EQ(hex(converted(page, all_bytes() + all_bytes(), nullptr)), hex(every_expected + every_expected))
            << name;
    }
}

// convert_block_from with 437 is convert_block: the byte rules of code page 437.
TEST(CodePages, Cp437IsTheByteRules)
{
    EXPECT_EQ(hex(converted(code_page::cp437, all_bytes(), nullptr)), hex(expected_output(all_bytes())));
}

// Every byte value at every position of inputs around a group's size, amid bytes that pass and that lengthen, and
// random text of every density, through each kernel that takes code pages.
TEST(CodePages, EveryKernelEqualsTheRulesByteByByte)
{
    std::mt19937 random(1252);
    for (const auto& [name, page] : other_code_pages()) {
        for (const code_page_kernel* kernel : runnable_code_page_kernels()) {
            for (const char background : {'x', '\t'}) {
                for (std::size_t length : {9, 64, 65, 130}) {
                    std::string input(length, background);
                    for (std::size_t position = 0; position < length; ++position) {
                        for (int value = 0; value < 256; ++value) {
                            input[position] = static_cast<char>(value);
                            ASSERT_EQ(converted(page, input, kernel), reference_conversion_from(page, input))
                                << name << ", " << kernel->name << ": byte " << value << " at " << position << " of "
                                << length;
                        }
                        input[position] = background;
                    }
                }
            }
            for (double share : {0.01, 0.3, 1.0}) {
                std::bernoulli_distribution special(share);
                std::uniform_int_distribution<int> any(0, 255), plain(0x20, 0x7F);
                std::uniform_int_distribution<std::size_t> length(0, 5000);
                for (int round = 0; round < 50; ++round) {
                    std::string input(length(random), '\0');
                    for (char& c : input)
                        c = static_cast<char>(special(random) ? any(random) : plain(random));
                    ASSERT_EQ(converted(page, input, kernel), reference_conversion_from(page, input))
                        << name << ", " << kernel->name << ", share " << share << ", input " << hex(input);
                }
            }
        }
    }
}

}  // namespace
