// What gscour must produce, from the fixtures written out by hand: each byte's replacement, in code page 437 and
// the others, the usage screen, the small named cases, the text kinds and the order of a walk. ctest gives their paths, and the build's version, in
// the environment.
"use strict";
const fs = require("node:fs");

function setting(name) {
    if (!process.env[name])
        throw new Error(`${name} is not set: run the test through ctest`);
    return process.env[name];
}

const hex_byte = (byte) => byte.toString(16).toUpperCase().padStart(2, "0");

// The fixture's rows, indexed by byte: each row is a byte and the bytes it becomes, both in hex; after "#" comes
// the character that code page 437 gives the byte, which for 80-FF is the first character of the comment.
function read_replacements(path) {
    const replacements = new Array(256), characters = new Array(256);
    fs.readFileSync(path, "utf8").split("\n").forEach((line, i) => {
        const [fields, comment = ""] = line.split(/#(.*)/s);
        const cells = fields.trim().split(/\s+/).filter((cell) => cell);
        if (cells.length === 0)
            return;
        const byte = parseInt(cells[0], 16);
        if (cells.length !== 2 || !/^[0-9A-F]{2}$/i.test(cells[0]) || !/^([0-9A-F]{2})+$/i.test(cells[1]))
            throw new Error(`${path}:${i + 1}: a row is a byte and its replacement, in hex`);
        if (replacements[byte])
            throw new Error(`${path}:${i + 1}: a second row for byte ${cells[0]}`);
        replacements[byte] = Buffer.from(cells[1], "hex");
        characters[byte] = [...comment.trimStart()][0];
    });
    const missing = [...replacements.keys()].filter((byte) => !replacements[byte]);
    if (missing.length > 0)
        throw new Error(`${path}: no row for byte ${missing.map(hex_byte).join(" ")}`);
    return { replacements, characters };
}

const { replacements, characters } = read_replacements(setting("GSCOUR_REPLACEMENTS"));

function expected_output(input) {
    return Buffer.concat([...input].map((byte) => replacements[byte]));
}

// Null where output is what input must become; otherwise names the first input byte that came out wrong.
function first_difference(input, output) {
    let at = 0;
    for (const [offset, byte] of input.entries()) {
        const wanted = replacements[byte];
        const got = output.subarray(at, at + wanted.length);
        if (!got.equals(wanted))
            return `byte ${hex_byte(byte)} at offset ${offset}: expected ${wanted.toString("hex")}, ` +
                   `got ${got.toString("hex") || "nothing"}`;
        at += wanted.length;
    }
    return at === output.length ? null : `${output.length - at} bytes more than expected after the last input byte`;
}

// The fixture's named cases as { name, input, output }: "case" and a name, then "in" and "out", each hex pairs or
// the words that name bytes ("every byte", "sample": GSCOUR_SAMPLE, "by the replacements" of the input); "#"
// starts a comment.
function named_cases() {
    const path = setting("GSCOUR_CASES"), cases = [];
    let parts = 2;  // of the last case: its in and out
    fs.readFileSync(path, "utf8").split("\n").forEach((line, i) => {
        const [key, ...rest] = line.split("#")[0].trim().split(/\s+/);
        const words = rest.join(" "), last = cases[cases.length - 1];
        if (!key)
            return;
        if (key === "case" && parts === 2 && words) {
            cases.push({ name: words });
            parts = 0;
        } else if (key === "in" && parts === 0 && (words === "every byte" || words === "sample")) {
            last.input = words === "sample" ? fs.readFileSync(setting("GSCOUR_SAMPLE"))
                                            : Buffer.from([...Array(256).keys()]);
            parts = 1;
        } else if (key === "out" && parts === 1 && words === "by the replacements") {
            last.output = expected_output(last.input);
            parts = 2;
        } else if ((key === "in" || key === "out") && parts === (key === "out" ? 1 : 0) &&
                   /^[0-9A-F]{2}( [0-9A-F]{2})*$/i.test(words)) {
            last[key === "in" ? "input" : "output"] = Buffer.from(rest.join(""), "hex");
            parts += 1;
        } else {
            throw new Error(`${path}:${i + 1}: each case is "case" and a name, then one "in" and one "out"`);
        }
    });
    if (parts !== 2)
        throw new Error(`${path}: the last case has no "in" or no "out"`);
    return cases;
}

// The usage screen as the program writes it, with the build's version in place of @VERSION@.
const usage_fixture = fs.readFileSync(setting("GSCOUR_USAGE_SCREEN"), "latin1");
if (!usage_fixture.includes("@VERSION@"))
    throw new Error("the usage screen's fixture holds no @VERSION@");
const usage_screen = Buffer.from(usage_fixture.replace("@VERSION@", setting("GSCOUR_VERSION")), "latin1");

// The usage screen as the page shows it, each byte from 80 up decoded as code page 437's character.
const usage_screen_shown = [...usage_screen].map((byte) =>
    byte < 0x80 ? String.fromCharCode(byte) : characters[byte]).join("");

// The cases of the text judgement, each {name, kind, bytes}: a line holds the case's name, the kind expected and
// its bytes in groups of hex; "#" starts a comment.
function read_text_kinds(path) {
    const cases = [];
    fs.readFileSync(path, "utf8").split("\n").forEach((line, i) => {
        const [name, kind, ...groups] = line.replace(/#.*/s, "").trim().split(/\s+/).filter((cell) => cell);
        if (name === undefined)
            return;
        const hex_groups = groups.every((group) => /^([0-9A-F]{2})+$/i.test(group));
        if (!["dos_text", "utf8_text", "utf16_text", "windows_text", "binary_data"].includes(kind) || !hex_groups)
            throw new Error(`${path}:${i + 1}: a case is a name, a kind and bytes in hex`);
        cases.push({ name, kind, bytes: Buffer.from(groups.join(""), "hex") });
    });
    return cases;
}

const text_kinds = read_text_kinds(setting("GSCOUR_TEXT_KINDS"));

// The paths of the fixture of a walk's order, in the order that gscour-files walks them: one a line, in UTF-8;
// "#" starts a comment.
const name_order = fs.readFileSync(setting("GSCOUR_NAME_ORDER"), "utf8").split("\n")
    .map((line) => line.replace(/#.*/s, "").trim()).filter((line) => line);

// What each byte from 0x80 on becomes in each code page but 437, by the fixture's columns: { name: [Buffer of each
// byte 0x80-0xFF] }, the names from its "pages" line; "#" starts a comment.
function read_code_pages(path) {
    const pages = {};
    let names = null;
    fs.readFileSync(path, "utf8").split("\n").forEach((line, i) => {
        const cells = line.replace(/#.*/s, "").trim().split(/\s+/).filter((cell) => cell);
        if (cells.length === 0)
            return;
        if (cells[0] === "pages") {
            names = cells.slice(1);
            names.forEach((name) => { pages[name] = []; });
            return;
        }
        const byte = parseInt(cells[0], 16);
        if (!names || cells.length !== names.length + 1 || byte < 0x80 || byte > 0xff ||
            !cells.slice(1).every((cell) => /^([0-9A-F]{2})+$/i.test(cell)))
            throw new Error(`${path}:${i + 1}: a row is a byte from 80 on and what it becomes in each code page`);
        names.forEach((name, k) => { pages[name][byte - 0x80] = Buffer.from(cells[k + 1], "hex"); });
    });
    return pages;
}

const code_pages = read_code_pages(setting("GSCOUR_CODE_PAGES"));

// What input in the code page named page must become: bytes below 0x80 as in every code page.
function expected_output_from(page, input) {
    return Buffer.concat([...input].map((byte) => byte < 0x80 ? replacements[byte] : code_pages[page][byte - 0x80]));
}

module.exports = { code_pages, expected_output, expected_output_from, first_difference, name_order, named_cases,
                   text_kinds, usage_screen, usage_screen_shown };
