// The filter driver: the guard on the invocation, then the loop from standard input to standard output.
#include "convert_block.h"
#include "platform/platform.h"

namespace {

// 18 lines; line 8 holds the raw code page 437 bytes of the characters it lists.
constexpr char usage_screen[] =
    "   GlyphScourer " GSCOUR_VERSION "\n"
    "  -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n"
    "     Filters accent marks, extended ASCII, and control characters from\n"
    "     foreign language text files to permit emailing and wordprocessing.\n"
    "\n"
    "         USAGE: gscour <infile >outfile  or  TYPE infile | gscour | ...\n"
    "\n"
    " \x83\x84\x85\x86\xA0\xA6\x8E\x8F\x82\x88\x89\x8A\x90\x8B\x8C\x8D\xA1\x93\x94\x95\xA2\xA7\x99\x81\x96\x97\xA3"
    "\x9A\x87\x80\xA4\xA5\x98,\x91,\x92=aaaaaaAAeeeeEiiiioooooOuuuuUcCnNy,ae,AE\n"
    "          CR and LF not affected. Tabs expanded to eight spaces.\n"
    "\n"
    " Many  foreign language translation programs  produce output files  containing\n"
    " diacritical  marks  above the  characters.  Foreign  text scanned  by Optical\n"
    " Character Recognition software contains diacritical  marks  plus graphics and\n"
    " control characters  as well.  GlyphScourer intelligently removes  diacritical\n"
    " marks  (leaving just the alphabet character)  and replaces all extended ASCII\n"
    " and control characters with spaces  (so text geometry is not disturbed).  The\n"
    " resulting file  can be sent through  virtually any email  system or  fed into\n"
    " any word processor without corruption.  GlyphScourer can save hours of work.\n";

// The replacement of byte, which the usage screen shows only for bytes outside 0x20-0x7F.
constexpr const char* replacement_of(unsigned char byte)
{
    return byte < 0x20 ? convert_control(byte) : convert_extended(byte);
}

// Whether line 8 of the usage screen, " bytes,byte,byte=letters,text,text", shows what the rules make of the bytes:
// each item left of "=" becomes the item at its place on the right, a run of bytes one letter each.
constexpr bool usage_shows_the_rules()
{
    const char* at = usage_screen;
    for (int line = 1; line < 8; ++line)
        while (*at++ != '\n') {
        }
    const char* right = at;
    while (*right != '=')
        if (*right++ == '\n')
            return false;
    ++right;
    for (++at; *at != '='; ++at, ++right) {  // past the line's leading space, then an item and its comma each
        const bool run = at[1] != ',' && at[1] != '=';
        for (; *at != ',' && *at != '='; ++at) {
            const char* text = replacement_of(static_cast<unsigned char>(*at));
            if (run && text[0] != '\0' && text[1] != '\0')
                return false;
            for (; *text != '\0'; ++text, ++right)
                if (*right != *text)
                    return false;
        }
        if (*right != (*at == '=' ? '\n' : ','))
            return false;
        if (*at == '=')
            return true;
    }
    return false;
}
static_assert(usage_shows_the_rules(), "line 8 of the usage screen must show what the rules make of its bytes");

static_assert(platform::output_block_size >= longest_replacement * platform::smallest_piece,
              "the output block must take the smallest piece of input whatever it holds");

unsigned char input_block[platform::input_block_size];
unsigned char output_block[platform::output_block_size];
size output_used = 0;

void print_usage() { platform::write_error(usage_screen, sizeof usage_screen - 1); }

[[noreturn]] void refuse()
{
    print_usage();
    platform::exit_process(1);
}

void write_converted()
{
    if (output_used > 0)
        platform::write_output(output_block, output_used);
    output_used = 0;
}

// Converts in[0, count) into the output block in the largest pieces it surely takes, writing it out first
// whenever what is left of it cannot take the rest of the input or at least the smallest piece.
void convert_input(const unsigned char* in, size count)
{
    while (count > 0) {
        const size least = count < platform::smallest_piece ? count : platform::smallest_piece;
        if (platform::output_block_size - output_used < longest_replacement * least)
            write_converted();
        const size fits = (platform::output_block_size - output_used) / longest_replacement;
        const size piece = count < fits ? count : fits;
        output_used += convert_block(in, piece, output_block + output_used);
        in += piece;
        count -= piece;
    }
}

}  // namespace

int main(int argument_count, char**)
{
    platform::set_binary_mode();
    if (argument_count > 1)
        refuse();

    platform::file_size remaining = 0;
    const platform::input_kind kind = platform::query_input(remaining);
    if (kind == platform::input_kind::device || (kind == platform::input_kind::file && remaining == 0))
        refuse();

    // A file is read no further than the size it had at the start, even if it grows meanwhile.
    const bool bounded = kind == platform::input_kind::file;
    bool read_any = false;
    for (;;) {
        size wanted = platform::input_block_size;
        if (bounded && remaining < wanted)
            wanted = static_cast<size>(remaining);
        if (wanted == 0)
            break;
        // Output waits for more input only where reading cannot wait for a writer: from a file.
        if (!bounded)
            write_converted();
        const size got = platform::read_input(input_block, wanted);
        if (got == 0)
            break;
        read_any = true;
        if (bounded)
            remaining -= got;
        convert_input(input_block, got);
    }
    if (!read_any)
        refuse();
    write_converted();
    platform::exit_process(0);
}
