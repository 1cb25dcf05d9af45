// Calling DOS from a .COM program, whose code, data and stack share one segment.
#ifndef GSCOUR_PLATFORM_DOS_INT21_H
#define GSCOUR_PLATFORM_DOS_INT21_H

namespace dos {

struct registers {
    unsigned short ax, bx, cx, dx;
};

// Calls DOS with r; returns false, with DOS's error code in r.ax, when DOS reports failure in the carry flag.
inline bool call(registers& r)
{
    bool failed;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx) : : "memory");
    return !failed;
}

// The offset of p in the segment, which is all DOS needs with DS already right.
inline unsigned short offset_of(const void* p)
{
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

// The command tail at offset 0x80 of the PSP: a length byte, the text, then CR. The empty asm hides the constant
// address, which the compiler would otherwise take for an out-of-bounds access.
inline const unsigned char* command_tail()
{
    const unsigned char* tail;
    asm("" : "=r"(tail) : "0"(0x80));
    return tail;
}

}  // namespace dos

#endif
