// The rule that refuses output into its own input's file, by its facts alone.
#include "same_file.h"

#include <gtest/gtest.h>

namespace {

constexpr platform::file_size megabyte = 1000000;

TEST(SameFile, RefusedWhereAndOnlyWhereAWriteCanReachUnreadInput)
{
    struct Case {
        const char* name;
        same_file_facts facts;  // same file, appends, one open file, input position, input size, output position
        bool refused;
    };
    const Case cases[] = {
        {"another file", {false, false, false, 0, megabyte, 0}, false},
        {"output at the start", {true, false, false, 0, megabyte, 0}, true},
        {"output in the middle", {true, false, false, 0, megabyte, megabyte / 2}, true},
        {"output on the last byte", {true, false, false, 0, megabyte, megabyte - 1}, true},
        {"output at the end", {true, false, false, 0, megabyte, megabyte}, false},
        {"output past the end", {true, false, false, 0, megabyte, megabyte + 1}, false},
        {"10 bytes left at the end, output at the start", {true, false, false, megabyte - 10, megabyte, 0}, false},
        {"input from the middle, output at the start", {true, false, false, megabyte / 2, megabyte, 0}, true},
        {"input read past the output's position by 60", {true, false, false, 60, megabyte, 0}, true},
        {"nothing left to read", {true, false, false, megabyte, megabyte, 0}, false},
        {"one byte left, output at the input's position", {true, false, false, 99, 100, 99}, false},
        {"two bytes left, output at the input's position", {true, false, false, 98, 100, 98}, true},
        // 10 bytes left: at most 7 * 9 = 63 bytes gained on the reading before its last byte
        {"10 left, output 63 behind the input", {true, false, false, 90, 100, 27}, false},
        {"10 left, output 62 behind the input", {true, false, false, 90, 100, 28}, true},
        {"appended through its own open file", {true, true, false, 0, megabyte, 0}, false},
        {"one open file for reading and appending", {true, true, true, 0, megabyte, 0}, true},
        {"one open file for reading and writing", {true, false, true, 0, megabyte, 0}, true},
        {"one open file for reading and appending, one byte left", {true, true, true, 99, 100, 99}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(output_overwrites_unread_input(c.facts), c.refused) << c.name;
}

// Every input position, size and output position of small files, against the reading and writing played byte by
// byte: before input byte p + k is read, k bytes have been read and up to 8 * k written from the output's position.
TEST(SameFile, AgreesWithTheReadingAndWritingPlayedOut)
{
    for (unsigned size = 0; size <= 40; ++size)
        for (unsigned input = 0; input <= size; ++input)
            for (unsigned output = 0; output <= size + 2; ++output) {
                bool overwritten = false;
                for (unsigned k = 0; input + k < size; ++k)
                    overwritten = overwritten || (output <= input + k && input + k < output + 8 * k);
                const same_file_facts facts{true, false, false, input, size, output};
                EXPECT_EQ(output_overwrites_unread_input(facts), overwritten)
                    << "size " << size << ", input at " << input << ", output at " << output;
            }
}

}  // namespace
