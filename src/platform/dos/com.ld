/* A DOS .COM image: one flat binary loaded at offset 0x100, start-up code first. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.startup)
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

/* The stack grows down from the top of the 64 KiB segment, and the driver's deepest calls need a few hundred
   bytes: keep it 8 KiB. */
ASSERT(__bss_end <= 0x10000 - 0x2000, "the image leaves less than 8 KiB of its 64 KiB segment for the stack")
