// The platform in a web page: a WebAssembly module whose standard streams are functions that the page's
// script provides (src/platform/web/run.js). Standard input is one file that the user picked, read in blocks;
// standard output and standard error are gathered by the script.
#include "code_pages.h"
#include "common.h"
#include "convert_block.h"
#include "text_kind.h"

// The script's side of the streams, imported by the module.
namespace page {
extern "C" {

#define GSCOUR_IMPORT(name) __attribute__((import_module("gscour"), import_name(#name)))

// Returns the size in bytes of the file that is standard input.
GSCOUR_IMPORT(input_size) unsigned long long input_size();

// Copies up to capacity bytes of the file, from where the last read ended, to buffer; returns how many,
// 0 at the end of the file, or -1 when the file cannot be read.
GSCOUR_IMPORT(read_input) int read_input(unsigned char* buffer, size capacity);

// Appends count bytes to standard output; returns 0, or -1 when they could not be kept.
GSCOUR_IMPORT(write_output) int write_output(const unsigned char* bytes, size count);

// Appends count bytes to standard error.
GSCOUR_IMPORT(write_error) void write_error(const char* text, size count);

// Copies why the last read or write failed to text, at most capacity bytes; returns how many.
GSCOUR_IMPORT(failure_reason) size failure_reason(char* text, size capacity);

// Ends the run with status; the script unwinds the module, so this never returns.
GSCOUR_IMPORT(exit) void exit(int status);

#undef GSCOUR_IMPORT
}
}  // namespace page

namespace {

[[noreturn]] void end_process(int status)
{
    page::exit(status);
    __builtin_trap();
}

// Writes "gscour: what: reason", with the script's reason for the last failure, and ends with status 2.
[[noreturn]] void fail(const char* what)
{
    char reason[256];
    reason[page::failure_reason(reason, sizeof reason - 1)] = '\0';
    char line[512];
    platform::write_error(line, platform::failure_line(line, what, reason));
    end_process(2);
}

void write_all(const unsigned char* bytes, size count)
{
    if (page::write_output(bytes, count) != 0)
        fail("write error");
}

}  // namespace

namespace platform {

// The script keeps bytes as they are; there is no text mode to leave.
void set_binary_mode() {}

// A picked file always has a size; a page has no terminal and no pipe.
input_kind query_input(file_size& remaining)
{
    remaining = page::input_size();
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    const int got = page::read_input(buffer, capacity);
    if (got < 0)
        fail("read error");
    return static_cast<size>(got);
}

void write_output(const unsigned char* bytes, size count) { write_all(bytes, count); }

void write_error(const char* text, size count) { page::write_error(text, count); }

void exit_process(int status) { end_process(status); }

}  // namespace platform

int main(int argument_count, char** arguments);

// Start-up: the script calls run once for each file. A page passes no arguments, so the count is one.
extern "C" __attribute__((export_name("run"))) void run() { platform::exit_process(main(1, nullptr)); }

// The code pages that the page offers, as gscour-files --from names them: their count, and the name of each, a
// NUL-terminated string in the module's memory.
extern "C" __attribute__((export_name("code_page_count"))) unsigned exported_code_page_count()
{
    return code_page_count;
}

extern "C" __attribute__((export_name("code_page_name"))) const char* code_page_name(unsigned page)
{
    return page < code_page_count ? code_page_names[page] : "";
}

// The Unicode character of byte in page, for showing the text as it was; U+FFFD, the replacement character,
// where the page has none.
extern "C" __attribute__((export_name("code_page_character"))) unsigned code_page_character(unsigned page,
                                                                                            unsigned byte)
{
    constexpr unsigned replacement_character = 0xFFFD;
    if (page >= code_page_count || byte >= 256)
        return replacement_character;
    const unsigned character = character_of(static_cast<code_page>(page), static_cast<unsigned char>(byte));
    return character == unassigned ? replacement_character : character;
}

// A run for each file, as run is, but reading the text in page: code page 437 by the program itself, any other by
// that code page's byte rules, which gscour-files --from applies, block by block to the end.
namespace {
unsigned char page_input[64 * 1024];
unsigned char page_output[longest_replacement * sizeof page_input];
}  // namespace

extern "C" __attribute__((export_name("run_from"))) void run_from(unsigned page)
{
    if (page == 0 || page >= code_page_count)
        run();
    while (const size got = platform::read_input(page_input, sizeof page_input))
        write_all(page_output, convert_block_from(static_cast<code_page>(page), page_input, got, page_output));
    end_process(0);
}

// The judgement of what a file holds, for the page's worker: it copies a file's first bytes into the sample,
// at most sample_capacity() of them, and calls judge_sample with how many.
namespace {
unsigned char text_sample[text_sample_bytes];
}

extern "C" __attribute__((export_name("sample_buffer"))) unsigned char* sample_buffer() { return text_sample; }

extern "C" __attribute__((export_name("sample_capacity"))) size sample_capacity() { return text_sample_bytes; }

// 0 for DOS text, 1 for UTF-8 text, 2 for UTF-16 text, 3 for binary data, 4 for Windows-1252 or ISO 8859-1 text.
extern "C" __attribute__((export_name("judge_sample"))) int judge_sample(size count)
{
    switch (judge_text(text_sample, count < text_sample_bytes ? count : text_sample_bytes)) {
    case text_kind::dos_text: return 0;
    case text_kind::utf8_text: return 1;
    case text_kind::utf16_text: return 2;
    case text_kind::binary_data: return 3;
    case text_kind::windows_text: return 4;
    }
    return 0;
}
