// gscour-files's message lines and the paths kept for them: a name too long for its room keeps its start and its
// end, whole characters only, about the mark; the words after the names are kept; every line ends in a newline.
#include "../../src/files/message_line.h"
#include "../../src/files/path.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string written;  // what the line's writer wrote on standard error
}

// The platform's writers, in place of standard error; message_line.cpp also writes standard output, which these
// tests do not.
namespace platform {
void write_error(const char* text, size count) { written.append(text, count); }
bool write_output(const char*, size, error&) { return true; }
size describe_error(const error&, char*, size) { return 0; }
}  // namespace platform

namespace {

std::string repeated(const std::string& part, size_t times)
{
    std::string whole;
    for (size_t i = 0; i < times; ++i)
        whole += part;
    return whole;
}

std::string shown_alone(const std::string& name)
{
    message_line line;
    line.add_name(name.c_str());
    return std::string(line.text, line.length);
}

// A name alone in a line has 16,384 bytes: shortened, it keeps 5,460 at its start, "..." and 10,921 at its end.
TEST(MessageLine, NamesShownWholeOrAboutTheMark)
{
    const struct {
        const char* what;
        std::string name, shown;
    } cases[] = {
        {"a line end", "two\nlines", "two\\x0Alines"},
        {"a backslash", "a\\b", "a\\\\b"},
        {"a right-to-left override", "a\xE2\x80\xAEz", "a\\xE2\\x80\\xAEz"},
        {"a letter", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"a byte not UTF-8", "caf\x82", "caf\\x82"},
        {"as long as the room", std::string(16384, 'a'), std::string(16384, 'a')},
        {"one byte longer", std::string(5460, 'a') + "b" + std::string(10924, 'c'),
         std::string(5460, 'a') + "..." + std::string(10921, 'c')},
        {"escapes kept whole", "x" + std::string(5000, '\x01'),
         "x" + repeated("\\x01", 1364) + "..." + repeated("\\x01", 2730)},
        {"letters kept whole", "x" + repeated("\xC3\xA9", 10000),
         "x" + repeated("\xC3\xA9", 2729) + "..." + repeated("\xC3\xA9", 5460)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown_alone(c.name), c.shown) << c.what;
}

// A refusal names two files; however long they are, and a third, the words after each are kept, and the line
// ends once.
TEST(MessageLine, WordsAfterLongNamesAreKept)
{
    message_line line;
    line.add(program_name);
    line.add(": ");
    line.add_name(std::string(20000, 'a').c_str());
    line.add(" lies inside ");
    line.add_name(std::string(20000, 'b').c_str());
    line.add(" and ");
    line.add_name(std::string(20000, 'c').c_str());
    line.add(", which is walked; nothing written\n");
    written.clear();
    write_line(line);
    EXPECT_EQ(written, "gscour-files: " + std::string(5460, 'a') + "..." + std::string(10921, 'a') + " lies inside " +
                           std::string(5451, 'b') + "..." + std::string(10903, 'b') + " and ..." +
                           ", which is walked; nothing written\n");
}

TEST(MessageLine, WordsPastTheCapacityStillEndTheLine)
{
    message_line line;
    line.add(std::string(40000, 'w').c_str());
    written.clear();
    write_line(line);
    EXPECT_EQ(written, std::string(33792, 'w') + "\n");
}

// A path keeps 4,095 units: shortened, 1,364 at its start, "..." and 2,728 at its end.
TEST(Path, KeptForShowing)
{
    const struct {
        const char* what;
        std::string name;
        bool whole;
        std::string kept;
    } cases[] = {
        {"a short name", "docs/a.txt", true, "docs/a.txt"},
        {"as long as a path holds", std::string(4095, 'a'), true, std::string(4095, 'a')},
        {"one unit longer", std::string(4096, 'a'), false, std::string(1364, 'a') + "..." + std::string(2728, 'a')},
        {"an operand of 5,000 bytes", std::string(2000, 's') + std::string(3000, 'e'), false,
         std::string(1364, 's') + "..." + std::string(2728, 'e')},
        {"letters kept whole", "x" + repeated("\xC3\xA9", 2500) + "x", false,
         "x" + repeated("\xC3\xA9", 681) + "..." + repeated("\xC3\xA9", 1363) + "x"},
    };
    for (const auto& c : cases) {
        path kept;
        EXPECT_EQ(kept.set_shown(c.name.c_str()), c.whole) << c.what;
        EXPECT_EQ(std::string(kept.units), c.kept) << c.what;
        EXPECT_EQ(kept.length, c.kept.size()) << c.what;
    }
}

}  // namespace
