// The text judgement against the cases written out by hand in the fixture of text kinds (GSCOUR_TEXT_KINDS).
#include "hex.h"
#include "text_kind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the fixture; kind stays as written there, so a missing or misspelled one fails the
// comparison with kind_name instead of the reading.
struct text_case {
    std::string name;
    std::string kind;
    std::string bytes;
};

std::vector<text_case> read_text_cases(const std::string& path)
{
    std::ifstream lines(path);
    if (!lines)
        throw std::runtime_error("cannot read " + path);
    std::vector<text_case> cases;
    std::string line;
    while (std::getline(lines, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream fields(line.substr(0, line.find('#')));
        text_case c;
        if (!(fields >> c.name))
            continue;
        fields >> c.kind;
        // Blanks may fall only between whole pairs: "4142" and "41 42" give the same two bytes, "4
        // 142" throws. A case with no groups has empty bytes.
        for (std::string group; fields >> group;)
            c.bytes += bytes_of_hex(group, path + ": " + c.name);
        cases.push_back(c);
    }
    return cases;
}

const char* kind_name(text_kind kind)
{
    switch (kind) {
    case text_kind::dos_text: return "dos_text";
    case text_kind::utf8_text: return "utf8_text";
    case text_kind::utf16_text: return "utf16_text";
    case text_kind::windows_text: return "windows_text";
    case text_kind::binary_data: return "binary_data";
    }
    return "?";
}

TEST(TextKind, EveryCaseOfTheFixture)
{
    const std::vector<text_case> cases = read_text_cases(GSCOUR_TEXT_KINDS);
    // A fixture with few or no cases would otherwise pass, as the loop would have little or
    // nothing to check.
    ASSERT_GT(cases.size(), 20u);
    for (const text_case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(kind_name(judge_text(bytes, c.bytes.size())), c.kind) << c.name << ": " << hex_pairs(c.bytes);
    }
}

// Only the sample is judged: a NUL just inside it makes binary data, one just past it is not seen.
TEST(TextKind, LooksNoFurtherThanTheSample)
{
    std::string bytes(text_sample_bytes + 1, 'a');
    bytes[text_sample_bytes] = '\0';
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // As a std::string, so that the characters are compared and not two pointers.
    EXPECT_EQ(kind_name(judge_text(data, bytes.size())), std::string("dos_text"));
    // Changed in place with no reallocation, so data still points at the bytes.
    bytes[text_sample_bytes - 1] = '\0';
    EXPECT_EQ(kind_name(judge_text(data, bytes.size())), std::string("binary_data"));
}

}  // namespace
