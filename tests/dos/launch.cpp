// A test-only DOS program: LAUNCH errfile skip program [arguments]
// Sends handle 2 to the new file errfile, reads skip bytes of standard input (so that the program inherits it
// partly read), runs program with the arguments, and ends with the program's exit status. The DOSBox shell
// has no "2>", and its exit status can only be seen through ERRORLEVEL.
#include "platform/dos/int21.h"

// EXECs the program named by path with the parameter block; returns 0, or 0x10000 plus DOS's error code.
// DOS may return with SS:SP changed, so they are restored from CS, which in a .COM program equals SS.
extern "C" unsigned long exec_program(const char* path, const void* parameters);
asm(R"(
    .text
    .globl exec_program
exec_program:
    pushl %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl 20(%esp), %edx
    movl 24(%esp), %ebx
    movw %sp, %cs:exec_saved_sp
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs, %cx
    movw %cx, %ss
    movw %cs:exec_saved_sp, %sp
    sti
    movw %cx, %ds
    movw %cx, %es
    jc 1f
    xorl %eax, %eax
    jmp 2f
1:  movzwl %ax, %eax
    orl $0x10000, %eax
2:  popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    retl
exec_saved_sp:
    .word 0
)");

namespace {

struct exec_parameters {
    unsigned short environment;  // 0: a copy of ours
    unsigned short tail_offset, tail_segment;
    unsigned short fcb1_offset, fcb1_segment;
    unsigned short fcb2_offset, fcb2_segment;
};

[[noreturn]] void end_process(unsigned char status)
{
    dos::registers r{static_cast<unsigned short>(0x4C00 | status), 0, 0, 0};
    dos::call(r);
    __builtin_unreachable();
}

unsigned short segment()
{
    unsigned short value;
    asm("movw %%ds, %0" : "=r"(value));
    return value;
}

char error_file[64], program[64];
unsigned char skipped[256];
unsigned char child_tail[128];

}  // namespace

int main(int, char**)
{
    const unsigned char* const tail = dos::command_tail();
    const unsigned length = tail[0];
    const unsigned char* const text = tail + 1;
    unsigned i = 0;
    // Copies the next blank-separated word into word, NUL-terminated.
    auto next_word = [&](char* word, unsigned capacity) {
        while (i < length && text[i] == ' ')
            ++i;
        unsigned n = 0;
        for (; i < length && text[i] != ' ' && text[i] != '\r' && n + 1 < capacity; ++i)
            word[n++] = static_cast<char>(text[i]);
        word[n] = '\0';
    };
    char skip_word[8];
    next_word(error_file, sizeof error_file);
    next_word(skip_word, sizeof skip_word);
    next_word(program, sizeof program);
    unsigned skip = 0;
    for (const char* c = skip_word; *c >= '0' && *c <= '9'; ++c)
        skip = skip * 10 + static_cast<unsigned>(*c - '0');

    unsigned n = 0;
    for (; i < length && text[i] != '\r' && n + 2 < sizeof child_tail; ++i)
        child_tail[1 + n++] = text[i];
    child_tail[0] = static_cast<unsigned char>(n);
    child_tail[1 + n] = '\r';

    // A .COM program owns all free memory; give back all but our 64 KiB so that the child can be loaded.
    dos::registers shrink{0x4A00, 0x1000, 0, 0};
    if (!dos::call(shrink))
        end_process(250);
    dos::registers create{0x3C00, 0, 0, dos::offset_of(error_file)};
    if (!dos::call(create))
        end_process(251);
    dos::registers redirect{0x4600, create.ax, 2, 0};
    dos::registers close{0x3E00, create.ax, 0, 0};
    if (!dos::call(redirect) || !dos::call(close))
        end_process(252);
    if (skip > 0) {
        dos::registers read{0x3F00, 0, static_cast<unsigned short>(skip < sizeof skipped ? skip : sizeof skipped),
                            dos::offset_of(skipped)};
        if (!dos::call(read))
            end_process(253);
    }

    const unsigned short ds = segment();
    const exec_parameters parameters{0, dos::offset_of(child_tail), ds, 0x5C, ds, 0x6C, ds};
    if (exec_program(program, &parameters) != 0)
        end_process(254);
    dos::registers status{0x4D00, 0, 0, 0};
    dos::call(status);
    end_process(static_cast<unsigned char>(status.ax & 0xFF));
}
