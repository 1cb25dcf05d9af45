// The conversion of gscour-files with its stages, against the cases written out by hand (GSCOUR_STAGE_CASES): the
// whole input as one part, cut in two at every place, and one byte a part, must all give the case's output, alone
// and between ASCII text that moves its bytes across every place of the stage kernels' vectors. Every stage kernel
// is held to the portable one.
#include "hex.h"
#include "stage_kernels.h"
#include "text_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct stage_case {
    std::string name;
    conversion_choice choice;
    std::string input, output;
};

// An option of gscour-files, as the fixture names it, into choice; throws on any other.
void choose(const std::string& option, conversion_choice& choice, const std::string& where)
{
    const std::string from = "--from=";
    if (option == "--ansi=strip") {
        choice.strip_ansi = true;
    } else if (option == "--line-ends=keep" || option == "--line-ends=lf" || option == "--line-ends=crlf") {
        const std::string ends = option.substr(option.find('=') + 1);
        choice.ends = ends == "lf" ? line_ends::lf : ends == "crlf" ? line_ends::crlf : line_ends::keep;
    } else if (option.compare(0, from.size(), from) == 0) {
        unsigned page = 0;
        while (page < code_page_count && option.substr(from.size()) != code_page_names[page])
            ++page;
        if (page == code_page_count)
            throw std::runtime_error(where + ": no code page " + option);
        choice.from = static_cast<code_page>(page);
    } else {
        throw std::runtime_error(where + ": no option " + option);
    }
}

std::vector<stage_case> read_stage_cases(const std::string& path)
{
    std::ifstream lines(path);
    if (!lines)
        throw std::runtime_error("cannot read " + path);
    std::vector<stage_case> cases;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string where = path + ":" + std::to_string(++number);
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string key, word, words, pairs;
        if (!(fields >> key))
            continue;
        std::vector<std::string> options;
        while (fields >> word) {
            words += (words.empty() ? "" : " ") + word;
            pairs += word;
            options.push_back(word);
        }
        if (key == "case") {
            cases.push_back({words, {}, "", ""});
        } else if (key == "with" && !cases.empty()) {
            for (const std::string& option : options)
                choose(option, cases.back().choice, where);
        } else if (key == "in" && !cases.empty()) {
            cases.back().input = bytes_of_hex(pairs, where);
        } else if (key == "out" && !cases.empty()) {
            cases.back().output = bytes_of_hex(pairs, where);
        } else {
            throw std::runtime_error(where + ": each case is \"case\" and a name, \"with\", \"in\" and \"out\"");
        }
    }
    return cases;
}

bool append(void* context, const unsigned char* bytes, size count)
{
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

// The output of input converted as choice says, cut into parts at cuts; pieces, where given, gets the length of
// each piece handed on.
std::string converted(const conversion_choice& choice, const std::string& input, const std::vector<size>& cuts,
                      std::vector<size>* pieces = nullptr)
{
    static const auto rooms = std::make_unique<conversion_rooms>();
    text_conversion conversion;
    conversion.choice = choice;
    std::string output;
    const auto record = [](void* context, const unsigned char* bytes, size count) {
        auto* outputs = static_cast<std::pair<std::string*, std::vector<size>*>*>(context);
        outputs->second->push_back(count);
        return append(outputs->first, bytes, count);
    };
    std::pair<std::string*, std::vector<size>*> outputs{&output, pieces};
    const output_function write = pieces != nullptr ? output_function(record) : append;
    void* const context = pieces != nullptr ? static_cast<void*>(&outputs) : &output;
    size from = 0;
    std::vector<size> ends = cuts;
    ends.push_back(input.size());
    for (size end : ends) {
        const auto* part = reinterpret_cast<const unsigned char*>(input.data()) + from;
        EXPECT_TRUE(convert_part(conversion, part, end - from, *rooms, write, context));
        from = end;
    }
    EXPECT_TRUE(finish_conversion(conversion, *rooms, write, context));
    return output;
}

TEST(TextConversion, EveryCaseWholeCutAnywhereAndByteByByte)
{
    const std::vector<stage_case> cases = read_stage_cases(GSCOUR_STAGE_CASES);
    ASSERT_GE(cases.size(), 10u);
    for (const stage_case& c : cases) {
        EXPECT_EQ(hex(converted(c.choice, c.input, {})), hex(c.output)) << c.name << ", whole";
        for (size cut = 0; cut <= c.input.size(); ++cut)
            EXPECT_EQ(hex(converted(c.choice, c.input, {cut})), hex(c.output)) << c.name << ", cut at " << cut;
        std::vector<size> every;
        for (size cut = 1; cut < c.input.size(); ++cut)
            every.push_back(cut);
        EXPECT_EQ(hex(converted(c.choice, c.input, every)), hex(c.output)) << c.name << ", byte by byte";
    }
}

// Each case behind 0 to 130 ASCII letters and before a CR LF and 70 more, whole and cut at every place: its bytes
// then fall at every place of a vector and in a vector's reach of the end, which a case alone does not reach. A
// sequence that the case leaves unfinished is none before the CR, as at the end.
TEST(TextConversion, EveryCaseAmidTextWholeAndCutAnywhere)
{
    const std::vector<stage_case> cases = read_stage_cases(GSCOUR_STAGE_CASES);
    const std::string after = std::string("\r\n") + std::string(70, 'y');
    for (const stage_case& c : cases) {
        const std::string after_output = (c.choice.ends == line_ends::lf ? "\n" : "\r\n") + after.substr(2);
        for (size lead = 0; lead <= 130; ++lead) {
            const std::string input = std::string(lead, 'x') + c.input + after;
            const std::string output = std::string(lead, 'x') + c.output + after_output;
            EXPECT_EQ(hex(converted(c.choice, input, {})), hex(output)) << c.name << ", after " << lead;
            for (size cut = 0; cut <= input.size(); ++cut)
                EXPECT_EQ(hex(converted(c.choice, input, {cut})), hex(output))
                    << c.name << ", after " << lead << ", cut at " << cut;
        }
    }
}

// Text whose line ends are rewritten goes on in whole blocks, the last piece aside, however its parts end, and so
// does the text after it whose line ends stay: lines of "ab" and CR LF made "ab" and LF, then lines of "cd" and LF
// that stay; lines of "ab" and LF made "ab" and CR LF, then lines of "cd" and CR LF that stay.
TEST(TextConversion, RewrittenLineEndsGoOnInWholeBlocks)
{
    const size lines = 3 * text_part_size / 4 + 5;
    for (const auto& [ends, first_in, first_out, then] : {std::tuple{line_ends::lf, "ab\r\n", "ab\n", "cd\n"},
                                                          std::tuple{line_ends::crlf, "ab\n", "ab\r\n", "cd\r\n"}}) {
        std::string input, output;
        for (size i = 0; i < lines; ++i) {
            input += first_in;
            output += first_out;
        }
        for (size i = 0; i < lines; ++i) {
            input += then;
            output += then;
        }
        conversion_choice choice;
        choice.ends = ends;
        for (size part : {text_part_size, text_part_size - 1, size{1000}}) {
            std::vector<size> cuts, pieces;
            for (size cut = part; cut < input.size(); cut += part)
                cuts.push_back(cut);
            EXPECT_TRUE(converted(choice, input, cuts, &pieces) == output) << "parts of " << part;
            ASSERT_GE(pieces.size(), 2u);
            for (size i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_EQ(pieces[i] % output_block_size, 0u) << "parts of " << part << ", piece " << i;
        }
    }
}

// While the output is as long as the text, a CR held back aside, each part's output goes on with its part.
TEST(TextConversion, OutputInStepGoesOnWithEachPart)
{
    conversion_choice choice;
    choice.ends = line_ends::lf;
    const std::string input = std::string(text_part_size - 1, 'x') + "\ry\n";
    std::vector<size> pieces;
    EXPECT_TRUE(converted(choice, input, {text_part_size}, &pieces) == input);
    EXPECT_EQ(pieces, (std::vector<size>{text_part_size - 1, 3}));
}

// Every stage kernel finds and drops what the portable one does, on text with one or two of its bytes at every
// pair of places across a vector's length and more, at each length.
class StageKernel : public testing::TestWithParam<stage_kernel> {};

TEST_P(StageKernel, AgreesWithThePortableOne)
{
    const stage_kernel& kernel = GetParam();
    if (!kernel.available())
        GTEST_SKIP() << kernel.name << ": this processor does not run it";
    const stage_kernel& portable = stage_kernels[sizeof stage_kernels / sizeof stage_kernels[0] - 1];
    // Line ends, ESC, and bytes that the rules lengthen (tab, æ in code page 437) or replace by a letter.
    const std::string pieces[] = {"\r", "\n", "\r\n", "\x1B", "\n\r", "\t\r\n", "\x91", "\xE9"};
    std::vector<unsigned char> out(longest_replacement * 200), portable_out(longest_replacement * 200);
    const auto same_output = [&](auto run) {
        const size kept = run(kernel, out.data());
        return kept == run(portable, portable_out.data()) &&
               std::equal(out.begin(), out.begin() + kept, portable_out.begin());
    };
    for (size length : {size{150}, size{200}}) {
        for (size first = 0; first < length; ++first) {
            for (size second = first; second < length; second += 3) {
                for (const std::string& one : pieces) {
                    for (const std::string& other : pieces) {
                        std::string text(length, 'a');
                        text.replace(first, one.size(), one);
                        text.replace(second, other.size(), other);
                        text.resize(length);
                        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
                        for (unsigned char byte : {'\r', '\n', '\x1B'})
                            ASSERT_EQ(kernel.find_byte(bytes, length, byte), portable.find_byte(bytes, length, byte))
                                << kernel.name << " finding " << int(byte) << " in " << hex(text);
                        for (bool after_cr : {false, true})
                            ASSERT_EQ(kernel.find_lone_lf(bytes, length, after_cr),
                                      portable.find_lone_lf(bytes, length, after_cr))
                                << kernel.name << " finding a lone LF in " << hex(text) << ", after a CR: " << after_cr;
                        ASSERT_TRUE(same_output([&](const stage_kernel& k, unsigned char* to) {
                            return k.drop_crs_before_lfs(bytes, length, to);
                        })) << kernel.name
                            << " dropping CRs before LFs in " << hex(text);
                        for (code_page page : {code_page::cp437, code_page::cp1252})
                            ASSERT_TRUE(same_output([&](const stage_kernel& k, unsigned char* to) {
                                return k.convert_dropping_crs(page, bytes, length, to);
                            })) << kernel.name
                                << " converting from " << code_page_names[static_cast<unsigned>(page)]
                                << " and dropping CRs before LFs in " << hex(text);
                    }
                }
            }
        }
    }
}

// Every kernel but the portable one, the last; there may be none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StageKernel);
INSTANTIATE_TEST_SUITE_P(EveryKernel, StageKernel,
                         testing::ValuesIn(stage_kernels,
                                           stage_kernels + sizeof stage_kernels / sizeof stage_kernels[0] - 1),
                         [](const testing::TestParamInfo<stage_kernel>& info) { return std::string(info.param.name); });

// Cursor-forwards whose spaces fill the room for the stripped text many times over, in a part and cut across
// parts; and one whose number is larger than the most it gives.
TEST(TextConversion, CursorForwardsLongerThanTheirRoom)
{
    conversion_choice choice;
    choice.strip_ansi = true;
    std::string input;
    for (int i = 0; i < 40; ++i)
        input += "\x1B[65535C|";
    const std::string expected_one = std::string(65535, ' ') + "|";
    std::string expected;
    for (int i = 0; i < 40; ++i)
        expected += expected_one;
    EXPECT_TRUE(converted(choice, input, {}) == expected);
    EXPECT_TRUE(converted(choice, input, {5, 200, 201}) == expected);
    EXPECT_EQ(converted(choice, "\x1B[99999999999999999999C|", {}), expected_one);

    // Spaces that leave less room than a sequence found none must then pass on.
    const size short_of_room = conversion_rooms::stripped_size - 2 * 65535 - 10;
    const std::string none = "\x1B[" + std::string(longest_control_sequence - 3, '1') + "\r";
    const std::string filling = "\x1B[65535C\x1B[65535C\x1B[" + std::to_string(short_of_room) + "C";
    const std::string filled = std::string(conversion_rooms::stripped_size - 10, ' ') + " [" +
                               std::string(longest_control_sequence - 3, '1') + "\r";
    EXPECT_TRUE(converted(choice, filling + none, {}) == filled);
}

}  // namespace
