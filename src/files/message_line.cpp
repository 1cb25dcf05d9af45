// The message lines of gscour-files: names shown so that none can break a line or move the cursor.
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

}  // namespace

void message_line::add_code_point(unsigned code_point)
{
    if (code_point < 0x80) {
        add_byte(static_cast<unsigned char>(code_point));
    } else if (code_point < 0x800) {
        add_byte(static_cast<unsigned char>(0xC0 | code_point >> 6));
        add_byte(static_cast<unsigned char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        add_byte(static_cast<unsigned char>(0xE0 | code_point >> 12));
        add_byte(static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F)));
        add_byte(static_cast<unsigned char>(0x80 | (code_point & 0x3F)));
    } else {
        add_byte(static_cast<unsigned char>(0xF0 | code_point >> 18));
        add_byte(static_cast<unsigned char>(0x80 | (code_point >> 12 & 0x3F)));
        add_byte(static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F)));
        add_byte(static_cast<unsigned char>(0x80 | (code_point & 0x3F)));
    }
}

// Adds a file name so that no name can break a line or move the cursor: characters that a terminal shows as
// themselves are kept (UTF-8 on POSIX, where names are bytes), and every other byte or unit is written as \xHH
// (\uHHHH for a wide one), a backslash as \\ where it does not separate folders.
void message_line::add_name(const path_char* name)
{
    const size count = path_length(name);
    for (size at = 0; at < count;) {
        // Where the backslash separates folders, no name holds one.
        if (name[at] == '\\') {
            add(platform::separator == '\\' ? "\\" : "\\\\");
            ++at;
            continue;
        }
        if constexpr (sizeof(path_char) == 1) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(name + at);
            const utf8_sequence sequence = read_utf8_sequence(bytes, count - at);
            if (sequence.result == utf8_read::character && shown_as_is(sequence.code_point)) {
                for (size i = 0; i < sequence.length; ++i)
                    add_byte(bytes[i]);
                at += sequence.length;
            } else {
                add_escape(bytes[0], 2);
                ++at;
            }
        } else {
            auto unit = static_cast<unsigned>(name[at]) & 0xFFFFu;
            size units = 1;
            if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < count) {
                const auto low = static_cast<unsigned>(name[at + 1]) & 0xFFFFu;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    units = 2;
                }
            }
            if (shown_as_is(unit) && !(unit >= 0xD800 && unit <= 0xDFFF))
                add_code_point(unit);
            else
                add_escape(unit, 4);
            at += units;
        }
    }
}

void write_line(const message_line& done) { platform::write_error(done.text, done.length); }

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
