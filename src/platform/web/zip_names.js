// The names that files get in the page's zip: each path as picked, made safe to extract on Windows, macOS and
// Linux, and distinct there. The page shows the name where it differs; the Node tests load this file too.
"use strict";

// Names that Windows keeps for its devices, with or without an extension.
const reserved_name = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³]|conin\$|conout\$)(\.|$)/i;
// Characters that Windows forbids in a name, and every control character.
const forbidden_characters = /[\u0000-\u001f\u007f<>:"|?*]/g;

// One part of a path made safe: forbidden characters become "_", trailing dots and spaces go (Windows drops
// them, so "a.txt " would become "a.txt"), and a device name is prefixed with "_".
function safe_part(part) {
    let safe = part.replace(forbidden_characters, "_").replace(/[. ]+$/, "");
    if (safe === "")
        safe = "_";
    return reserved_name.test(safe) ? `_${safe}` : safe;
}

// The parts of path that stay: both slashes separate, and empty parts, "." and ".." go, so that no name climbs
// out of the folder it is extracted into or starts at a root.
function path_parts(path) {
    const parts = path.split(/[\\/]/).filter((part) => part !== "" && part !== "." && part !== "..");
    return parts.length > 0 ? parts.map(safe_part) : ["_"];
}

// ext4 and APFS take at most 255 bytes of UTF-8 in one name; NTFS takes 255 UTF-16 units, of which a name never
// has more than it has bytes. A name picked on Windows may pass the bytes, and a number added to a long one may.
const max_part_bytes = 255;
const combining_mark = /^\p{M}$/u;

// The bytes that text takes in UTF-8, as the zip writer encodes it.
function utf8_length(text) {
    return new TextEncoder().encode(text).length;
}

// The longest start of text in at most room bytes of UTF-8 that ends between whole code points and keeps each
// combining mark with its base (a base whose marks alone pass room is cut between its code points).
function cut_to_bytes(text, room) {
    let bytes = 0;
    let fitting = 0;  // UTF-16 units of the code points that fit
    let base = 0;  // where the last base that fits starts
    for (const point of text) {
        bytes += utf8_length(point);
        if (bytes > room)
            return text.slice(0, combining_mark.test(point) && base > 0 ? base : fitting);
        if (!combining_mark.test(point))
            base = fitting;
        fitting += point.length;
    }
    return text;
}

// The safe part, with " (n)" before its extension from n = 2 on, as file managers number names, in at most room
// bytes: the name before the extension cut short where needed, or the whole name where the extension leaves it
// no room, and made safe again where the cut left a trailing dot or space or a device's name.
function fitted_part(part, n, room = max_part_bytes) {
    const number = n > 1 ? ` (${n})` : "";
    const dot = part.lastIndexOf(".");
    const extension = dot > 0 ? part.slice(dot) : "";
    const stem = cut_to_bytes(part.slice(0, part.length - extension.length), room - utf8_length(number + extension));
    const name = stem !== "" ? stem + number + extension : cut_to_bytes(part, room - utf8_length(number)) + number;
    const safe = safe_part(name);
    return utf8_length(safe) <= room ? safe : fitted_part(part, n, room - 1);
}

// Gives each path its entry name in one zip: safe parts of at most 255 bytes, and a name distinct from every
// other once case and Unicode normalization are ignored, as Windows and macOS ignore them, with "(2)", "(3)"...
// where two would meet. Folders of the same name are one folder; a file and a folder of the same name are not.
class ZipNames {
    constructor() {
        this.taken = new Map();  // folded entry path -> "file" or "folder"
    }

    // NTFS holds two names as one where each UTF-16 unit uppercases alike one to one ("ı" and "i" both to "I",
    // "ς" and "σ" to "Σ"), normalization aside; APFS where their canonical caseless forms meet (decomposed and
    // fully case folded, so "ß", "ẞ" and "ss", "ﬁ" and "fi" meet), HFS+ by an older, simpler fold. Decomposed,
    // lowered, raised and lowered again (first lowered for "ẞ", its own uppercase), a name folds at least as far
    // as any of them folds it; a pair that none would join but that meets here only costs a number.
    static folded(path) {
        return path.normalize("NFD").toLowerCase().toUpperCase().toLowerCase().normalize("NFD");
    }

    // The entry name for path, from now on taken.
    name_for(path) {
        const parts = path_parts(path);
        let folder = "";
        for (const part of parts.slice(0, -1)) {
            let name = fitted_part(part, 1);
            for (let n = 2; this.taken.get(ZipNames.folded(folder + name)) === "file"; ++n)
                name = fitted_part(part, n);
            folder += name;
            this.taken.set(ZipNames.folded(folder), "folder");
            folder += "/";
        }
        const last = parts[parts.length - 1];
        let name = fitted_part(last, 1);
        for (let n = 2; this.taken.has(ZipNames.folded(folder + name)); ++n)
            name = fitted_part(last, n);
        this.taken.set(ZipNames.folded(folder + name), "file");
        return folder + name;
    }
}

if (typeof module !== "undefined")
    module.exports = { ZipNames };
