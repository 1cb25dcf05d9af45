// The parts of a tree: FNV-1a over a path's bytes, the "K/N" that names a part, and the tag of its temporary files.
#include "part_of.h"

#include "decimal.h"

namespace {

void add_byte(path_hash& path, unsigned long byte)
{
    path.value ^= byte;
    path.value *= 0x100000001b3;
}

// Adds the separator before a name, unless it is the path's first.
void start_name(path_hash& path)
{
    if (!path.empty)
        add_byte(path, '/');
    path.empty = false;
}

// Adds one character as UTF-8.
void add_character(path_hash& path, unsigned long character)
{
    if (character < 0x80) {
        add_byte(path, character);
        return;
    }
    if (character < 0x800) {
        add_byte(path, 0xC0 | character >> 6);
    } else {
        if (character < 0x10000) {
            add_byte(path, 0xE0 | character >> 12);
        } else {
            add_byte(path, 0xF0 | character >> 18);
            add_byte(path, 0x80 | (character >> 12 & 0x3F));
        }
        add_byte(path, 0x80 | (character >> 6 & 0x3F));
    }
    add_byte(path, 0x80 | (character & 0x3F));
}

bool is_high_surrogate(unsigned long unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(unsigned long unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Reads a whole number of 1 to most_parts from text, up to stop or its end, moving text to where it stopped.
template <typename unit>
bool read_count(const unit*& text, unit stop, unsigned long long& count)
{
    count = 0;
    const unit* start = text;
    for (; *text != 0 && *text != stop; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        count = count * 10 + static_cast<unsigned long long>(*text - '0');
        if (count > most_parts)
            return false;
    }
    return text != start && count > 0;
}

// Reads the word from text, moving text past it.
template <typename unit>
bool read_word(const unit*& text, const char* word)
{
    for (; *word != '\0'; ++word, ++text)
        if (*text != unit(*word))
            return false;
    return true;
}

// Reads a part from text as its number, between, its count and end, moving text past them.
template <typename unit>
bool read_part_at(const unit*& text, const char* between, const char* end, tree_part& part)
{
    tree_part read;
    if (!read_count(text, unit(*between), read.number) || !read_word(text, between) ||
        !read_count(text, unit(*end), read.count) || !read_word(text, end) || read.number > read.count)
        return false;
    part = read;
    return true;
}

template <typename unit>
bool read_whole_part(const unit* text, tree_part& part)
{
    tree_part read;
    if (!read_part_at(text, "/", "", read) || *text != 0)
        return false;
    part = read;
    return true;
}

// The rest of a tagged name, after the tag, tells one temporary file from another.
template <typename unit>
bool read_tag(const unit* after_prefix, tree_part& maker)
{
    return read_word(after_prefix, "part") && read_part_at(after_prefix, "of", "-", maker);
}

}  // namespace

path_hash with_name(path_hash folder, const char* name)
{
    start_name(folder);
    for (; *name != '\0'; ++name)
        add_byte(folder, static_cast<unsigned char>(*name));
    return folder;
}

path_hash with_name(path_hash folder, const wchar_t* name)
{
    start_name(folder);
    for (; *name != 0; ++name) {
        unsigned long character = static_cast<unsigned long>(*name);
        const unsigned long next = static_cast<unsigned long>(name[1]);
        if (is_high_surrogate(character) && is_low_surrogate(next)) {
            character = 0x10000 + ((character - 0xD800) << 10) + (next - 0xDC00);
            ++name;
        }
        add_character(folder, character);
    }
    return folder;
}

bool read_part(const char* text, tree_part& part) { return read_whole_part(text, part); }

bool read_part(const wchar_t* text, tree_part& part) { return read_whole_part(text, part); }

void part_tag(const tree_part& part, char (&tag)[platform::temporary_tag_capacity])
{
    static_assert(sizeof "partof-" + 2 * decimal_digits(most_parts) <= platform::temporary_tag_capacity,
                  "every tag fits");
    size at = 0;
    if (part.count > 1) {
        for (const char* word = "part"; *word != '\0'; ++word)
            tag[at++] = *word;
        at += write_decimal(part.number, tag + at);
        tag[at++] = 'o';
        tag[at++] = 'f';
        at += write_decimal(part.count, tag + at);
        tag[at++] = '-';
    }
    tag[at] = '\0';
}

bool tagged_part(const char* after_prefix, tree_part& maker) { return read_tag(after_prefix, maker); }

bool tagged_part(const wchar_t* after_prefix, tree_part& maker) { return read_tag(after_prefix, maker); }
