// The floor that GSCOUR.COM is timed against: standard input to standard output through DOS, 32 KiB a call,
// converting nothing.
#include "platform/platform.h"

namespace {

unsigned char block[32 * 1024];

}  // namespace

int main(int, char**)
{
    platform::set_binary_mode();
    for (size got; (got = platform::read_input(block, sizeof block)) != 0;)
        platform::write_output(block, got);
    platform::exit_process(0);
}
