// The conversion of gscour-files with its stages, against the cases written out by hand (GSCOUR_STAGE_CASES): the
// whole input as one part, cut in two at every place, and one byte a part, must all give the case's output.
#include "hex.h"
#include "text_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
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

// The output of input converted as choice says, cut into parts at cuts.
std::string converted(const conversion_choice& choice, const std::string& input, const std::vector<size>& cuts)
{
    static const auto rooms = std::make_unique<conversion_rooms>();
    text_conversion conversion;
    conversion.choice = choice;
    std::string output;
    size from = 0;
    std::vector<size> ends = cuts;
    ends.push_back(input.size());
    for (size end : ends) {
        const auto* part = reinterpret_cast<const unsigned char*>(input.data()) + from;
        EXPECT_TRUE(convert_part(conversion, part, end - from, *rooms, append, &output));
        from = end;
    }
    EXPECT_TRUE(finish_conversion(conversion, *rooms, append, &output));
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
