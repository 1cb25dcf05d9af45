// The progress line: redrawn in place with a carriage return, a few times a second.
#include "progress_line.h"

#include "message_line.h"

void progress_line::clear()
{
    if (!shown)
        return;
    message_line blank;
    blank.add("\r");
    for (size i = 0; i < width; ++i)
        blank.add(" ");
    blank.add("\r");
    platform::write_error(blank.text, blank.length);  // no line: the next one takes its place
    shown = false;
}

void progress_line::show()
{
    const unsigned long long now = platform::milliseconds();
    if (now - drawn < 250)
        return;
    drawn = now;
    message_line line;
    line.add("\r");
    line.add(program_name);
    line.add(": ");
    line.add_number(files_done);
    line.add(" of ");
    line.add_number(files_found);
    line.add(" files, ");
    line.add_number(bytes_done >> 20);
    line.add(" of ");
    line.add_number(bytes_found >> 20);
    line.add(" MiB");
    const size drawn_width = line.length - 1;
    for (size i = drawn_width; i < width; ++i)
        line.add(" ");
    width = drawn_width;
    platform::write_error(line.text, line.length);  // no line: redrawn in place
    shown = true;
}
