// Start-up of the .COM program. DOS loads the image at offset 0x100 of one segment shared by code, data and
// stack, and jumps to its first byte. The compiler's 16-bit code addresses the stack through ESP and expects
// the direction flag clear and .bss zeroed; DOS promises none of that.
asm(R"(
    .pushsection .startup, "ax"
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dos_argument_count
    pushl $0
    pushl %eax
    calll main
    movb $0x4C, %ah
    int $0x21
    .popsection
)");
