// The parts of a tree: the hash of a path and the part it falls in, for paths of every kind, against values written
// out here by hand (FNV-1a's own vectors first), the same on every architecture the tests run on; the UTF-16 names
// of Windows hashed as their UTF-8; the "K/N" that names a part; and the tag of a part's temporary files.
#include "../../src/files/part_of.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <typename unit>
path_hash hash_of(const std::vector<std::basic_string<unit>>& names)
{
    path_hash path;
    for (const auto& name : names)
        path = with_name(path, name.c_str());
    return path;
}

unsigned long long part_of(const path_hash& path, unsigned long long count)
{
    for (unsigned long long number = 1; number <= count; ++number)
        if (falls_in(path, {number, count}))
            return number;
    return 0;
}

TEST(PartOf, FnvVectors)
{
    EXPECT_EQ(hash_of<char>({""}).value, 0xcbf29ce484222325u);
    EXPECT_EQ(hash_of<char>({"a"}).value, 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(hash_of<char>({"foobar"}).value, 0x85944171f73967e8u);
}

struct hashed_path {
    std::vector<std::string> names;
    unsigned long long hash;
    unsigned long long parts[5];  // of 2, 3, 4, 7 and 1,000,000
};

TEST(PartOf, PathsAndTheirParts)
{
    const hashed_path table[] = {
        {{"LETTRE.TXT"}, 0xb7998f9387a730f1, {2, 3, 2, 2, 388338}},
        {{"lettre.txt"}, 0xdc7b751dbd4f6551, {2, 1, 2, 2, 155090}},
        {{"Sub", "Deeper", "notes.txt"}, 0x5bde731dba43a71f, {2, 3, 4, 6, 449504}},
        {{"caf\x82 \xff.txt"}, 0xe57a99d1ce9349ae, {1, 3, 3, 4, 171119}},  // bytes that are no UTF-8
        {{"caf\xc3\xa9", "na\xc3\xafve.txt"}, 0xfd99af039f0f6036, {1, 3, 3, 6, 845879}},
        {{"\xf0\x9f\x98\x80.txt"}, 0xb6c74867ac1f215e, {1, 2, 3, 5, 857567}},
        {{"a", "b"}, 0xe620c3190468cf61, {2, 1, 2, 4, 742690}},  // a folder's name is joined by '/'
        {{"ab"}, 0x089c4407b545986a, {1, 1, 3, 7, 982763}},
        {{"doc00000.txt"}, 0x9acdddfae26cda09, {2, 3, 2, 3, 933642}},
        {{"doc00001.txt"}, 0x9d84faf05bfaf54a, {1, 3, 3, 2, 761035}},
    };
    const unsigned long long counts[] = {2, 3, 4, 7, 1000000};
    for (const hashed_path& row : table) {
        const path_hash path = hash_of(row.names);
        EXPECT_EQ(path.value, row.hash) << row.names.back();
        for (size i = 0; i < 5; ++i)
            EXPECT_EQ(part_of(path, counts[i]), row.parts[i]) << row.names.back() << " of " << counts[i];
        EXPECT_EQ(part_of(path, 1), 1u);
    }
}

// Windows's names, in UTF-16, fall where their UTF-8 bytes do; a lone surrogate counts as its three bytes.
TEST(PartOf, Utf16NamesAsUtf8)
{
    EXPECT_EQ(hash_of<wchar_t>({L"Sub", L"Deeper", L"notes.txt"}).value, 0x5bde731dba43a71fu);
    EXPECT_EQ(hash_of<wchar_t>({L"caf\u00e9", L"na\u00efve.txt"}).value, 0xfd99af039f0f6036u);
    const wchar_t face[] = {0xD83D, 0xDE00, '.', 't', 'x', 't', 0};
    EXPECT_EQ(hash_of<wchar_t>({face}).value, 0xb6c74867ac1f215eu);
    const wchar_t lone[] = {0xD800, 'x', 0};  // ED A0 80 78
    EXPECT_EQ(hash_of<wchar_t>({lone}).value, 0xe87fe7cca9941d40u);
}

TEST(PartOf, ReadPart)
{
    const struct {
        const char* text;
        bool read;
        unsigned long long number, count;
    } table[] = {
        {"1/4", true, 1, 4},
        {"4/4", true, 4, 4},
        {"1/1", true, 1, 1},
        {"03/007", true, 3, 7},
        {"1000000/1000000", true, 1000000, 1000000},
        {"0/4", false, 0, 0},
        {"5/4", false, 0, 0},
        {"1/0", false, 0, 0},
        {"1/1000001", false, 0, 0},
        {"18446744073709551617/1", false, 0, 0},  // past 64 bits
        {"/4", false, 0, 0},
        {"1/", false, 0, 0},
        {"1", false, 0, 0},
        {"", false, 0, 0},
        {"1/4/", false, 0, 0},
        {"1/4x", false, 0, 0},
        {"1 /4", false, 0, 0},
        {"-1/4", false, 0, 0},
        {"+1/4", false, 0, 0},
    };
    for (const auto& row : table) {
        tree_part part{9, 9};
        EXPECT_EQ(read_part(row.text, part), row.read) << row.text;
        EXPECT_EQ(part.number, row.read ? row.number : 9) << row.text;
        EXPECT_EQ(part.count, row.read ? row.count : 9) << row.text;
    }
    tree_part wide;
    EXPECT_TRUE(read_part(L"2/3", wide));
    EXPECT_EQ(wide.number, 2u);
    EXPECT_EQ(wide.count, 3u);
    EXPECT_FALSE(read_part(L"3/2", wide));
}

TEST(PartOf, TemporaryFileTags)
{
    const struct {
        tree_part part;
        const char* tag;
    } tags[] = {{{1, 1}, ""}, {{3, 4}, "part3of4-"}, {{1000000, 1000000}, "part1000000of1000000-"}};
    for (const auto& row : tags) {
        char tag[platform::temporary_tag_capacity];
        part_tag(row.part, tag);
        EXPECT_STREQ(tag, row.tag);
    }
    // A name after the prefix, and the part whose run made it (0 of 0: none).
    const struct {
        const char* name;
        unsigned long long number, count;
    } names[] = {
        {"part3of4-Ab12Cd", 3, 4}, {"part12of40-x", 12, 40},  {"x8Tq2Z", 0, 0},         {"part0of4-Ab12Cd", 0, 0},
        {"part5of4-Ab12Cd", 0, 0}, {"part3of4Ab12Cd", 0, 0},  {"part3of-Ab12Cd", 0, 0}, {"partof4-Ab12Cd", 0, 0},
        {"part3-4-Ab12Cd", 0, 0},  {"Part3of4-Ab12Cd", 0, 0},
    };
    for (const auto& row : names) {
        tree_part maker{0, 0};
        EXPECT_EQ(tagged_part(row.name, maker), row.count > 0) << row.name;
        EXPECT_EQ(maker.number, row.number) << row.name;
        EXPECT_EQ(maker.count, row.count) << row.name;
    }
    tree_part maker;
    EXPECT_TRUE(tagged_part(L"part2of3-1234-5.tmp", maker));  // as gscour-files.exe names them
    EXPECT_EQ(maker.number, 2u);
    EXPECT_EQ(maker.count, 3u);
}

}  // namespace
