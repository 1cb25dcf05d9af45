/* A DOS .COM image: loaded at offset 0x100, start-up code first; objcopy makes the flat program of it. Code and
   data go in segments of their own only so that the linker does not warn of one both writable and executable. */
ENTRY(_start)

PHDRS
{
    code PT_LOAD FLAGS(5);
    data PT_LOAD FLAGS(6);
}

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    } :code
    .rodata : { *(.rodata .rodata.*) } :code
    .data : { *(.data .data.*) } :data
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    } :data
    /* The ELF linker's own tables for dynamic linking, empty in a program with no shared library and no PIC. */
    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
        *(.got .got.plt .igot.plt .iplt) *(.rel.*)
    }
}

/* The stack grows down from the top of the 64 KiB segment, and the driver's deepest calls need a few hundred
   bytes: keep it 8 KiB. */
ASSERT(__bss_end <= 0x10000 - 0x2000, "the image leaves less than 8 KiB of its 64 KiB segment for the stack")
