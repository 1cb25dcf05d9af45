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

// "name (n).ext" for the nth name of a kind: the number goes before the extension, as file managers do.
function numbered(name, n) {
    const dot = name.lastIndexOf(".") > 0 ? name.lastIndexOf(".") : name.length;
    return `${name.slice(0, dot)} (${n})${name.slice(dot)}`;
}

// Gives each path its entry name in one zip: safe parts, and a name distinct from every other once case and
// Unicode normalization are ignored, as Windows and macOS ignore them, with "(2)", "(3)"... where two would meet.
// Folders of the same name are one folder; a file and a folder of the same name are not.
class ZipNames {
    constructor() {
        this.taken = new Map();  // folded entry path -> "file" or "folder"
    }

    static folded(path) {
        return path.normalize("NFC").toLowerCase();
    }

    // The entry name for path, from now on taken.
    name_for(path) {
        const parts = path_parts(path);
        let folder = "";
        for (const part of parts.slice(0, -1)) {
            let name = part;
            for (let n = 2; this.taken.get(ZipNames.folded(folder + name)) === "file"; ++n)
                name = numbered(part, n);
            folder += name;
            this.taken.set(ZipNames.folded(folder), "folder");
            folder += "/";
        }
        const last = parts[parts.length - 1];
        let name = last;
        for (let n = 2; this.taken.has(ZipNames.folded(folder + name)); ++n)
            name = numbered(last, n);
        this.taken.set(ZipNames.folded(folder + name), "file");
        return folder + name;
    }
}

if (typeof module !== "undefined")
    module.exports = { ZipNames };
