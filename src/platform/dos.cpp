// The platform on MS-DOS: a .COM program calling DOS through int 21h. Code, data and stack share one 64 KiB
// segment, so every pointer's low 16 bits are its offset in DS.
#include "common.h"

#include "dos/int21.h"

namespace {

using dos::offset_of;
using dos::registers;
constexpr unsigned short input_handle = 0, output_handle = 1, error_handle = 2;
constexpr unsigned short device_bit = 0x80, raw_bit = 0x20;

// The device information of a console or other device on standard output, to restore at exit.
unsigned short output_device_info;
bool output_device_raw;

// DOS's own words for the errors a read or write can meet; others by number.
const char* error_text(unsigned short code)
{
    switch (code) {
    case 0x05: return "Access denied";
    case 0x06: return "Invalid handle";
    case 0x13: return "Write protect error";
    case 0x15: return "Drive not ready";
    case 0x17: return "Data error";
    case 0x1D: return "Write fault";
    case 0x1E: return "Read fault";
    case 0x1F: return "General failure";
    }
    static char text[] = "DOS error 000";
    text[10] = static_cast<char>('0' + code / 100 % 10);
    text[11] = static_cast<char>('0' + code / 10 % 10);
    text[12] = static_cast<char>('0' + code % 10);
    return text;
}

// Writes all count bytes at p to handle in one call, as every write here is under 64 KiB (one output block at
// most); returns false on an error or a short write.
bool write_handle(unsigned short handle, const void* p, size count, unsigned short& error)
{
    registers r{0x4000, handle, static_cast<unsigned short>(count), offset_of(p)};
    if (!dos::call(r)) {
        error = r.ax;
        return false;
    }
    error = 0;
    return r.ax == count;
}

// Gives a device on standard output back the mode it had.
void restore_output_device()
{
    if (output_device_raw) {
        registers r{0x4401, output_handle, 0, output_device_info};
        dos::call(r);
        output_device_raw = false;
    }
}

[[noreturn]] void end_process(int status)
{
    restore_output_device();
    registers r{static_cast<unsigned short>(0x4C00 | (status & 0xFF)), 0, 0, 0};
    dos::call(r);
    __builtin_unreachable();
}

// Writes "gscour: what: reason" and CR LF to standard error and ends the process with status 2.
[[noreturn]] void fail(const char* what, const char* reason)
{
    char line[128];
    platform::write_error(line, platform::failure_line(line, what, reason));
    end_process(2);
}

// A full disk is no error to DOS: the write just comes up short.
void write_all(const unsigned char* bytes, size count)
{
    unsigned short error;
    if (!write_handle(output_handle, bytes, count, error))
        fail("write error", error != 0 ? error_text(error) : "Insufficient disk space");
}

}  // namespace

// The argument count for main: the words of the command tail in the PSP (blanks and tabs separate them,
// double quotes group them), plus one for the program's own name.
extern "C" int dos_argument_count()
{
    const unsigned char* const tail = dos::command_tail();
    const unsigned length = tail[0] < 127 ? tail[0] : 127;
    const unsigned char* const text = tail + 1;
    int words = 0;
    unsigned i = 0;
    for (;;) {
        while (i < length && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= length || text[i] == '\r')
            return words + 1;
        ++words;
        for (bool quoted = false; i < length && text[i] != '\r'; ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (!quoted && (text[i] == ' ' || text[i] == '\t'))
                break;
        }
    }
}

namespace platform {

// DOS translates nothing for files; a device on standard output is put in raw mode until the end.
void set_binary_mode()
{
    registers r{0x4400, output_handle, 0, 0};
    if (dos::call(r) && (r.dx & device_bit) != 0 && (r.dx & raw_bit) == 0) {
        output_device_info = r.dx & 0xFF;
        registers raw{0x4401, output_handle, 0, static_cast<unsigned short>(output_device_info | raw_bit)};
        output_device_raw = dos::call(raw);
    }
}

input_kind query_input(file_size& remaining)
{
    registers r{0x4400, input_handle, 0, 0};
    if (!dos::call(r))
        fail("standard input", error_text(r.ax));
    if ((r.dx & device_bit) != 0)
        return input_kind::device;
    // Standard input may be handed over partly read: measure from where it stands, then go back there.
    registers here{0x4201, input_handle, 0, 0};
    if (!dos::call(here))
        fail("standard input", error_text(here.ax));
    registers end{0x4202, input_handle, 0, 0};
    if (!dos::call(end))
        fail("standard input", error_text(end.ax));
    registers back{0x4200, input_handle, here.dx, here.ax};
    if (!dos::call(back))
        fail("standard input", error_text(back.ax));
    const file_size position = static_cast<file_size>(here.dx) << 16 | here.ax;
    const file_size end_position = static_cast<file_size>(end.dx) << 16 | end.ax;
    remaining = end_position > position ? end_position - position : 0;
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    registers r{0x3F00, input_handle, static_cast<unsigned short>(capacity), offset_of(buffer)};
    if (!dos::call(r))
        fail("read error", error_text(r.ax));
    return r.ax;
}

void write_output(const unsigned char* bytes, size count) { write_all(bytes, count); }

// Standard error stays in text mode, which DOS leaves to the program: each LF goes out as CR LF.
void write_error(const char* text, size count)
{
    static char line_ended[2048];
    while (count > 0) {
        size used = 0;
        for (; count > 0 && used + 2 <= sizeof line_ended; ++text, --count) {
            if (*text == '\n')
                line_ended[used++] = '\r';
            line_ended[used++] = *text;
        }
        unsigned short error;
        if (!write_handle(error_handle, line_ended, used, error))
            return;  // standard error is the last resort; nothing is left to tell
    }
}

void exit_process(int status)
{
    // DOS writes a file's directory entry when it is closed, and may fail there.
    if (status == 0) {
        restore_output_device();
        registers r{0x3E00, output_handle, 0, 0};
        if (!dos::call(r))
            fail("write error", error_text(r.ax));
    }
    end_process(status);
}

}  // namespace platform

// The compiler may call these for copies and fills of its own; there is no C library to provide them.
extern "C" {

void* memcpy(void* to, const void* from, size count)
{
    auto* t = static_cast<unsigned char*>(to);
    const auto* f = static_cast<const unsigned char*>(from);
    for (size i = 0; i < count; ++i)
        t[i] = f[i];
    return to;
}

void* memmove(void* to, const void* from, size count)
{
    auto* t = static_cast<unsigned char*>(to);
    const auto* f = static_cast<const unsigned char*>(from);
    if (t < f) {
        for (size i = 0; i < count; ++i)
            t[i] = f[i];
    } else {
        for (size i = count; i > 0; --i)
            t[i - 1] = f[i - 1];
    }
    return to;
}

void* memset(void* to, int value, size count)
{
    auto* t = static_cast<unsigned char*>(to);
    for (size i = 0; i < count; ++i)
        t[i] = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void* a, const void* b, size count)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (size i = 0; i < count; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}
}
