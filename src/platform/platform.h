// The little that the driver needs from the operating system; the conversion needs none of it.
// Each platform implements it in one file beside this one; every failure is
// reported there, so callers never see an error code.
#ifndef GSCOUR_PLATFORM_H
#define GSCOUR_PLATFORM_H

#include "../size.h"

namespace platform {

// Each platform gives the size of its input block, the size of its output block and the smallest piece of input
// worth converting into what is left of a partly filled output block rather than writing that out first: a piece
// is the part of an input block that the driver converts at once.
#if defined(GSCOUR_DOS)
using file_size = unsigned long;  // DOS file sizes are unsigned 32-bit
// Code, data, stack and PSP share one 64 KiB segment, and every DOS call costs time of its own, on a real PC's
// disk as in DOSBox: one large read is converted in pieces into an output block that is written out only when
// nearly full.
inline constexpr size input_block_size = 16 * 1024;
inline constexpr size output_block_size = 24 * 1024;
inline constexpr size smallest_piece = 256;
#elif defined(GSCOUR_WEB)
using file_size = unsigned long long;
// Input block: each is one FileReaderSync read of a slice of the picked file, which costs about a millisecond
// whatever its size. 64 MiB of text took 1.2 s through the page with 128 KiB blocks, 0.58 s with 512 KiB,
// 0.47 s with 1 MiB and 0.50 s with 2 MiB; the module's memory is nine times the block.
inline constexpr size input_block_size = 1024 * 1024;
#else
using file_size = unsigned long long;
// Input block: large enough that a read and a write per block cost little beside the conversion, small enough
// that the output block, which must hold eight times as much, keeps the peak memory near a megabyte.
inline constexpr size input_block_size = 128 * 1024;
#endif
#if !defined(GSCOUR_DOS)
// Each input block is converted whole, into an output block that takes a block of tabs (eight spaces each), and
// written at once.
inline constexpr size output_block_size = 8 * input_block_size;
inline constexpr size smallest_piece = input_block_size;
#endif

enum class input_kind {
    file,    // size known in advance: read at most that many bytes
    stream,  // pipe, FIFO, socket or anything else of unknown size: read to its end
    device,  // terminal or other device: never read
};

// Puts standard input and standard output into binary mode; standard error keeps text mode.
void set_binary_mode();

// Returns what standard input is; for a file, stores the bytes from its current position to its end in remaining.
// Where standard output would overwrite bytes of that file not yet read, it ends the process before any is read.
input_kind query_input(file_size& remaining);

// Reads up to capacity bytes of standard input into buffer and returns how many; 0 only at the end of input.
size read_input(unsigned char* buffer, size capacity);

// Writes count bytes to standard output, all of them before it returns.
void write_output(const unsigned char* bytes, size count);

// Writes count bytes of text to standard error at once, in the platform's text mode.
void write_error(const char* text, size count);

// Ends the process with status, 1 after the usage screen; a failure to close standard output after filtering ends
// it with status 2 instead.
[[noreturn]] void exit_process(int status);

}  // namespace platform

#endif
