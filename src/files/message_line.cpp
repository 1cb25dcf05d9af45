// The message lines of gscour-files: names shown so that none can break a line or move the cursor, and none so
// long that the words after it are lost.
#include "message_line.h"

#include "../utf8_sequence.h"

using platform::path_char;

namespace {

// Code points shown as they are: not controls, nor the marks that reorder or hide what a terminal shows.
bool shown_as_is(unsigned code_point)
{
    if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0))
        return false;
    return code_point != 0xAD && !(code_point >= 0x200B && code_point <= 0x200F) &&
           !(code_point >= 0x2028 && code_point <= 0x202E) && !(code_point >= 0x2066 && code_point <= 0x2069) &&
           code_point != 0xFEFF;
}

// One character of a name as a line shows it, and how many units of the name it takes.
struct shown_character {
    char bytes[6];  // at most \uHHHH
    size length = 0;
    size units = 1;

    void add(unsigned char byte) { bytes[length++] = static_cast<char>(byte); }
    void add_escape(unsigned value, int digits)
    {
        add('\\');
        add(digits == 2 ? 'x' : 'u');
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            add(static_cast<unsigned char>("0123456789ABCDEF"[(value >> shift) & 0xF]));
    }
    void add_code_point(unsigned code_point)
    {
        if (code_point < 0x80) {
            add(static_cast<unsigned char>(code_point));
        } else if (code_point < 0x800) {
            add(static_cast<unsigned char>(0xC0 | code_point >> 6));
            add(static_cast<unsigned char>(0x80 | (code_point & 0x3F)));
        } else if (code_point < 0x10000) {
            add(static_cast<unsigned char>(0xE0 | code_point >> 12));
            add(static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F)));
            add(static_cast<unsigned char>(0x80 | (code_point & 0x3F)));
        } else {
            add(static_cast<unsigned char>(0xF0 | code_point >> 18));
            add(static_cast<unsigned char>(0x80 | (code_point >> 12 & 0x3F)));
            add(static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F)));
            add(static_cast<unsigned char>(0x80 | (code_point & 0x3F)));
        }
    }
};

// The character that starts name[at, count): what a terminal shows as itself is kept (UTF-8 on POSIX, where names
// are bytes), and every other byte or unit is written as \xHH (\uHHHH for a wide one), a backslash as \\ where it
// does not separate folders.
shown_character character_at(const path_char* name, size at, size count)
{
    shown_character shown;
    // Where the backslash separates folders, no name holds one.
    if (name[at] == '\\') {
        shown.add('\\');
        if (platform::separator != '\\')
            shown.add('\\');
        return shown;
    }
    if constexpr (sizeof(path_char) == 1) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(name + at);
        const utf8_sequence sequence = read_utf8_sequence(bytes, count - at);
        if (sequence.result == utf8_read::character && shown_as_is(sequence.code_point)) {
            for (size i = 0; i < sequence.length; ++i)
                shown.add(bytes[i]);
            shown.units = sequence.length;
        } else {
            shown.add_escape(bytes[0], 2);
        }
    } else {
        auto unit = static_cast<unsigned>(name[at]) & 0xFFFFu;
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < count) {
            const auto low = static_cast<unsigned>(name[at + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                shown.units = 2;
            }
        }
        if (shown_as_is(unit) && !(unit >= 0xD800 && unit <= 0xDFFF))
            shown.add_code_point(unit);
        else
            shown.add_escape(unit, 4);
    }
    return shown;
}

}  // namespace

size character_units(const path_char* name, size at, size count) { return character_at(name, at, count).units; }

// Adds a file name, character by character as character_at shows them. Its room is name_room, less what the words
// after it need; a name shown longer keeps the characters that fit at its start and its end, whole, about
// shortening_mark.
void message_line::add_name(const path_char* name)
{
    const size count = path_length(name);
    size shown = 0;
    for (size at = 0; at < count;) {
        const shown_character character = character_at(name, at, count);
        shown += character.length;
        at += character.units;
    }
    const size free = line_capacity - length > words_room ? line_capacity - length - words_room : 0;
    const size room = free < name_room ? free : name_room;
    const size mark_length = sizeof shortening_mark - 1;
    const size kept = room > mark_length ? room - mark_length : 0;
    const size start = shown <= room ? shown : shortened_start(kept);
    const size end = shown <= room ? 0 : kept - start;
    size before = 0;  // bytes shown by the characters before this one
    bool marked = false;
    for (size at = 0; at < count;) {
        const shown_character character = character_at(name, at, count);
        if (before + character.length <= start || shown - before <= end) {
            for (size i = 0; i < character.length; ++i)
                add_byte(static_cast<unsigned char>(character.bytes[i]));
        } else if (!marked) {
            add(shortening_mark);
            marked = true;
        }
        before += character.length;
        at += character.units;
    }
}

void write_line(message_line& done)
{
    if (done.length == 0 || done.text[done.length - 1] != '\n')
        done.text[done.length++] = '\n';
    platform::write_error(done.text, done.length);
}

void write_words(const char* words) { platform::write_error(words, path_length(words)); }

bool write_output_text(const char* text, size count)
{
    platform::error failure;
    if (platform::write_output(text, count, failure))
        return true;
    message_line told;
    told.add(program_name);
    told.add(": write error: ");
    char reason[512];
    const size length = platform::describe_error(failure, reason, sizeof reason - 1);
    reason[length] = '\0';
    told.add(reason);
    told.add("\n");
    write_line(told);
    return false;
}
