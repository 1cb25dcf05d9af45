// What gscour must produce, written out by hand, for the tests of the WebAssembly module and the page.
"use strict";

const tab8 = "        ";

// The replacement of each control byte 0x00-0x1F and each extended byte 0x80-0xFF; 0x20-0x7F stand for themselves.
const expected_control = [
    " ", " ", " ", " ", " ", " ", " ", " ",  // 00-07
    " ", tab8, "\n", " ", " ", "\r", " ", " ",  // 08-0F  tab LF CR
    " ", " ", " ", " ", " ", " ", " ", " ",  // 10-17
    " ", " ", " ", " ", " ", " ", " ", " ",  // 18-1F  1A included
];

const expected_extended = [
    "C", "u", "e", "a", "a", "a", "a", "c",  // 80-87  Ç ü é â ä à å ç
    "e", "e", "e", "i", "i", "i", "A", "A",  // 88-8F  ê ë è ï î ì Ä Å
    "E", "ae", "AE", "o", "o", "o", "u", "u",  // 90-97  É æ Æ ô ö ò û ù
    "y", "O", "U", " ", " ", " ", " ", " ",  // 98-9F  ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "a", "i", "o", "u", "n", "N", "a", "o",  // A0-A7  á í ó ú ñ Ñ ª º
    ...Array(88).fill(" "),  // A8-FF  ¿ ⌐ ½ « ░ ╔ α ≡ ° and the rest
];

// The output for the bytes 0x00-0xFF in order.
const all_bytes_output = Buffer.from(
    " ".repeat(9) + tab8 + "\n  \r" + " ".repeat(18) +
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7f" +
    "CueaaaaceeeiiiAAEaeAEooouuyOU     aiounNao" + " ".repeat(88), "latin1");

// The output for any input, byte by byte from the tables above.
function expected_output(input) {
    const parts = [];
    for (const byte of input) {
        if (byte < 0x20)
            parts.push(expected_control[byte]);
        else if (byte >= 0x80)
            parts.push(expected_extended[byte - 0x80]);
        else
            parts.push(String.fromCharCode(byte));
    }
    return Buffer.from(parts.join(""), "latin1");
}

// The usage screen as the program writes it: line 8 holds code page 437 bytes. The version comes from the build.
if (!process.env.GSCOUR_VERSION)
    throw new Error("GSCOUR_VERSION is not set: run the test through ctest");
const usage_screen = Buffer.from(
    `   GlyphScourer ${process.env.GSCOUR_VERSION}\n` +
    "  -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n" +
    "     Filters accent marks, extended ASCII, and control characters from\n" +
    "     foreign language text files to permit emailing and wordprocessing.\n" +
    "\n" +
    "         USAGE: gscour <infile >outfile  or  TYPE infile | gscour | ...\n" +
    "\n" +
    " \x83\x84\x85\x86\xA0\xA6\x8E\x8F\x82\x88\x89\x8A\x90\x8B\x8C\x8D\xA1" +
    "\x93\x94\x95\xA2\xA7\x99\x81\x96\x97\xA3\x9A\x87\x80\xA4\xA5\x98" +
    "\x2C\x91\x2C\x92=aaaaaaAAeeeeEiiiioooooOuuuuUcCnNy,ae,AE\n" +
    "          CR and LF not affected. Tabs expanded to eight spaces.\n" +
    "\n" +
    " Many  foreign language translation programs  produce output files  containing\n" +
    " diacritical  marks  above the  characters.  Foreign  text scanned  by Optical\n" +
    " Character Recognition software contains diacritical  marks  plus graphics and\n" +
    " control characters  as well.  GlyphScourer intelligently removes  diacritical\n" +
    " marks  (leaving just the alphabet character)  and replaces all extended ASCII\n" +
    " and control characters with spaces  (so text geometry is not disturbed).  The\n" +
    " resulting file  can be sent through  virtually any email  system or  fed into\n" +
    " any word processor without corruption.  GlyphScourer can save hours of work.\n", "latin1");

// The usage screen as the page shows it, decoded from code page 437.
const usage_screen_shown = usage_screen.toString("latin1").split("\n").map((line, i) =>
    i === 7 ? " âäàåáªÄÅéêëèÉïîìíôöòóºÖüûùúÜçÇñÑÿ,æ,Æ=aaaaaaAAeeeeEiiiioooooOuuuuUcCnNy,ae,AE" : line).join("\n");

module.exports = { tab8, all_bytes_output, expected_output, usage_screen, usage_screen_shown };
