// The page's zip under Node: the entry names made safe, the records held to bytes written out by hand (zip64
// included, from sizes and offsets given to them), and whole zips read back by the extractors users have:
// Python's zipfile, Info-ZIP's unzip, bsdtar and 7z, each where installed.
// Usage: node zip_test.js zip_names.js zip_worker.js
"use strict";
// The DOS dates below are written for UTC.
process.env.TZ = "UTC";
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const zlib = require("node:zlib");

const [names_path, writer_path] = process.argv.slice(2);
const { ZipNames } = require(path.resolve(names_path));
const { central_header, crc32, end_records, local_header, zip_files } = require(path.resolve(writer_path));

// A part that cannot run for want of a tool is skipped, and so is a reader that is not installed; then the whole run
// ends with status 77, which ctest reports as skipped, unless something failed.
const skipped = [];
function skip(t, reason) {
    skipped.push(reason);
    t.skip(reason);
}
const not_installed = new Set();
process.on("exit", () => {
    if (not_installed.size > 0)
        skipped.push(`not installed: ${[...not_installed].join(", ")}`);
    if (skipped.length > 0 && !process.exitCode) {
        console.log(`skipped: ${skipped.join("; ")}`);
        process.exitCode = 77;
    }
});

const hex = (text) => Buffer.from(text.replace(/\s+/g, ""), "hex");
const utf8_locale = { ...process.env, LC_ALL: "C.UTF-8" };

// Runs a program; null where it is not installed.
function run(program, args) {
    const done = spawnSync(program, args, { encoding: "utf8", env: utf8_locale, maxBuffer: 1 << 28 });
    if (done.error?.code === "ENOENT") {
        not_installed.add(path.basename(program));
        return null;
    }
    assert.strictEqual(done.status, 0, `${program} ${args.join(" ")}: ${done.stderr}`);
    return done.stdout;
}

// A scratch folder, given to body and removed after it.
async function in_scratch(body) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gscour-zip-"));
    try {
        await body(folder);
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// Each entry of a zip as [name, bytes in hex, date and time], read by Python's zipfile, which checks each CRC.
function python_entries(zip_path) {
    const script = "import sys, zipfile, json\n" +
        "z = zipfile.ZipFile(sys.argv[1])\n" +
        "print(json.dumps([[i.filename, z.read(i).hex(), list(i.date_time)] for i in z.infolist()]))";
    const out = run(process.env.PYTHON || "python3", ["-c", script, zip_path]);
    return out === null ? null : JSON.parse(out);
}

test("entry names are safe to extract on Windows, macOS and Linux", () => {
    const cases = [
        ["letter.txt", "letter.txt"],
        ["..\\..\\evil.bat", "evil.bat"],
        ["../../etc/passwd", "etc/passwd"],
        ["/abs/olute.txt", "abs/olute.txt"],
        ["dos\\style\\path.txt", "dos/style/path.txt"],
        ["./here/./x.txt", "here/x.txt"],
        ["CON", "_CON"],
        ["nul.txt", "_nul.txt"],
        ["com1.log", "_com1.log"],
        ["LPT9", "_LPT9"],
        ["aux/readme", "_aux/readme"],
        ["CONSOLE.TXT", "CONSOLE.TXT"],
        ["tab\there.txt", "tab_here.txt"],
        ["bell\u0007\u007f.txt", "bell__.txt"],
        ["what?.txt", "what_.txt"],
        ["a:b\"c<d>e|f*.txt", "a_b_c_d_e_f_.txt"],
        ["trailing. . ", "trailing"],
        ["folder. /x.txt", "folder/x.txt"],
        ["...", "_"],
        ["", "_"],
        ["..", "_"],
        [".hidden", ".hidden"],
        ["Noël – été.txt", "Noël – été.txt"],
    ];
    for (const [picked, entry] of cases)
        assert.strictEqual(new ZipNames().name_for(picked), entry, JSON.stringify(picked));
});

test("names that would meet on a case-blind or normalizing file system are numbered", () => {
    const cases = [
        [["Read.me", "READ.ME", "read.me "], ["Read.me", "READ (2).ME", "read (3).me"]],
        [["Folder/A.txt", "folder/a.TXT", "FOLDER/b.txt"], ["Folder/A.txt", "folder/a (2).TXT", "FOLDER/b.txt"]],
        [["a", "a/b.txt", "A/c.txt"], ["a", "a (2)/b.txt", "A (2)/c.txt"]],
        [["d/x.txt", "D"], ["d/x.txt", "D (2)"]],
        [["e\u0301.txt", "\u00e9.txt"], ["e\u0301.txt", "\u00e9 (2).txt"]],
        [["CON", "_con"], ["_CON", "_con (2)"]],
        [["x.txt", "x.txt", "x (2).txt"], ["x.txt", "x (2).txt", "x (2) (2).txt"]],
        // NTFS uppercases "ς" and "σ" alike, and "ı" as it does "i"; APFS folds "ß", "ẞ" and "ﬁ" in full.
        [["σ.txt", "ς.txt", "Σ.TXT"], ["σ.txt", "ς (2).txt", "Σ (3).TXT"]],
        [["ı.txt", "I.txt"], ["ı.txt", "I (2).txt"]],
        [["ß.txt", "ss.txt", "SS.txt", "ẞ.txt"], ["ß.txt", "ss (2).txt", "SS (3).txt", "ẞ (4).txt"]],
        [["ﬁle.txt", "file.txt"], ["ﬁle.txt", "file (2).txt"]],
        // Neither joins a dotted capital I with i, nor a letter with its accented form.
        [["i.txt", "İ.txt", "e.txt", "é.txt"], ["i.txt", "İ.txt", "e.txt", "é.txt"]],
    ];
    for (const [picked, entries] of cases) {
        const names = new ZipNames();
        assert.deepStrictEqual(picked.map((name) => names.name_for(name)), entries, JSON.stringify(picked));
    }
});

// Picked names whose parts pass 255 bytes of UTF-8, or would with a number, each list given to one ZipNames.
const long_names = [
    // 255 bytes each, the same but for case: " (2)" takes four bytes from the name before ".txt".
    [["A" + "a".repeat(250) + ".txt", "a".repeat(251) + ".txt"],
     ["A" + "a".repeat(250) + ".txt", "a".repeat(247) + " (2).txt"]],
    // Two bytes a letter: 247 bytes before " (2).txt" hold 123 letters, not half of the 124th.
    [["é".repeat(125) + ".txt", "É".repeat(125) + ".txt"], ["é".repeat(125) + ".txt", "É".repeat(123) + " (2).txt"]],
    // Four bytes a surrogate pair: 61 whole ones, never the first half of the 62nd.
    [["😀".repeat(62) + ".txt", "😀".repeat(62) + ".txt"], ["😀".repeat(62) + ".txt", "😀".repeat(61) + " (2).txt"]],
    // "E" and a combining acute accent, three bytes: the 83rd "E" goes with its accent.
    [["E\u0301".repeat(83) + ".txt", "e\u0301".repeat(83) + ".txt"],
     ["E\u0301".repeat(83) + ".txt", "e\u0301".repeat(82) + " (2).txt"]],
    // 100 letters of three bytes, as NTFS allows (255 UTF-16 units), in a file's name and a folder's.
    [["漢".repeat(100) + ".txt", "漢".repeat(100) + "/a.txt"], ["漢".repeat(83) + ".txt", "漢".repeat(85) + "/a.txt"]],
    [["漢".repeat(100) + ".txt", "漢".repeat(100) + ".TXT"], ["漢".repeat(83) + ".txt", "漢".repeat(82) + " (2).TXT"]],
    // An extension that leaves no room is cut as the rest of the name.
    [["a." + "b".repeat(300)], ["a." + "b".repeat(253)]],
    // A cut that leaves trailing spaces, or a device's name, is made safe again.
    [["con" + " ".repeat(300) + "x"], ["_con"]],
    [["conabc." + "e".repeat(251)], ["co." + "e".repeat(251)]],
];

test("a part past 255 bytes of UTF-8 is cut before its number and extension, between whole characters", () => {
    for (const [picked, entries] of long_names) {
        const names = new ZipNames();
        assert.deepStrictEqual(picked.map((name) => names.name_for(name)), entries, JSON.stringify(picked));
    }
});

test("CRC-32: the check value, continued across pieces", () => {
    assert.strictEqual(crc32(Buffer.from("123456789")), 0xcbf43926);
    assert.strictEqual(crc32(Buffer.from("6789"), crc32(Buffer.from("12345"))), 0xcbf43926);
    assert.strictEqual(crc32(Buffer.alloc(0)), 0);
});

// 2001-02-03 04:05:06 UTC: DOS time a3 20, date 43 2a; Unix time 3a7b8372.
const modified = Date.UTC(2001, 1, 3, 4, 5, 6);

test("the headers of a small entry: made on Unix, UTF-8 names, deflated, its own date", () => {
    const entry = { name: "a.txt", modified, crc: 0x12345678, size: 19, compressed_size: 12, offset: 0x64 };
    const extended_time = "5554 0500 01 72837b3a";
    assert.deepStrictEqual(local_header(entry), new Uint8Array(hex(`504b0304 1400 0008 0800 a320 432a 78563412
        0c000000 13000000 0500 0900 612e747874 ${extended_time}`)));
    assert.deepStrictEqual(central_header(entry), new Uint8Array(hex(`504b0102 2d03 1400 0008 0800 a320 432a 78563412
        0c000000 13000000 0500 0900 0000 0000 0000 0000a481 64000000 612e747874 ${extended_time}`)));
});

test("a name that is not ASCII is repeated in Info-ZIP's Unicode path field", () => {
    const entry = { name: "é.txt", modified, crc: 1, size: 1, compressed_size: 3, offset: 0 };
    const fields = "5554 0500 01 72837b3a 7570 0b00 01 046e12f8 c3a92e747874";
    assert.deepStrictEqual(local_header(entry), new Uint8Array(hex(`504b0304 1400 0008 0800 a320 432a 01000000
        03000000 01000000 0600 1800 c3a92e747874 ${fields}`)));
});

test("zip64 fields for a size and an offset past 4 GiB", () => {
    const entry = { name: "big.txt", modified, crc: 0xdeadbeef, size: 0x100000005, compressed_size: 0x1234,
                    offset: 0x100000010 };
    const extended_time = "5554 0500 01 72837b3a";
    assert.deepStrictEqual(local_header(entry), new Uint8Array(hex(`504b0304 2d00 0008 0800 a320 432a efbeadde
        ffffffff ffffffff 0700 1d00 6269672e747874 0100 1000 0500000001000000 3412000000000000 ${extended_time}`)));
    assert.deepStrictEqual(central_header(entry), new Uint8Array(hex(`504b0102 2d03 2d00 0008 0800 a320 432a
        efbeadde 34120000 ffffffff 0700 1d00 0000 0000 0000 0000a481 ffffffff 6269672e747874
        0100 1000 0500000001000000 1000000001000000 ${extended_time}`)));
    // Before 1980 the DOS date is its first day; the extended time still says the moment.
    const early = central_header({ ...entry, size: 1, offset: 0, modified: Date.UTC(1975, 0, 1) });
    assert.deepStrictEqual(early.subarray(12, 16), new Uint8Array(hex("0000 2100")));
});

test("the end records: plain, and zip64 from 65,535 entries on", () => {
    assert.deepStrictEqual(end_records(3, 100, 150),
                           new Uint8Array(hex("504b0506 0000 0000 0300 0300 96000000 64000000 0000")));
    assert.deepStrictEqual(end_records(65534, 100, 150),
                           new Uint8Array(hex("504b0506 0000 0000 feff feff 96000000 64000000 0000")));
    // 0xffff in the end record says "see the zip64 record", so 65,535 entries need one.
    assert.deepStrictEqual(end_records(65535, 100, 150), new Uint8Array(hex(`
        504b0606 2c00000000000000 2d03 2d00 00000000 00000000 ffff000000000000 ffff000000000000
        9600000000000000 6400000000000000
        504b0607 00000000 fa00000000000000 01000000
        504b0506 0000 0000 ffff ffff 96000000 64000000 0000`)));
    assert.deepStrictEqual(end_records(70000, 5000000, 4000000), new Uint8Array(hex(`
        504b0606 2c00000000000000 2d03 2d00 00000000 00000000 7011010000000000 7011010000000000
        00093d0000000000 404b4c0000000000
        504b0607 00000000 4054890000000000 01000000
        504b0506 0000 0000 ffff ffff 00093d00 404b4c00 0000`)));
    assert.deepStrictEqual(end_records(2, 0x100000000, 80).subarray(0, 4), new Uint8Array(hex("504b0606")));
});

// A zip laid out from the records: each entry {name, data} deflated by zlib, at offset where given (the bytes
// before it left as a hole of the sparse file), written to zip_path.
function write_zip(zip_path, entries) {
    const file = fs.openSync(zip_path, "w");
    let at = 0;
    const central = [];
    const put = (bytes) => {
        fs.writeSync(file, bytes, 0, bytes.length, at);
        at += bytes.length;
    };
    for (const { name, data, offset = at } of entries) {
        at = offset;
        const compressed = zlib.deflateRawSync(data);
        const entry = { name, modified, crc: crc32(data), size: data.length,
                        compressed_size: compressed.length, offset };
        put(local_header(entry));
        put(compressed);
        central.push(central_header(entry));
    }
    const central_offset = at;
    central.forEach(put);
    put(end_records(entries.length, central_offset, at - central_offset));
    fs.closeSync(file);
}

test("a zip whose last entry starts past 4 GiB, as a sparse file, is read by the extractors", async (t) => {
    await in_scratch(async (folder) => {
        const zip_path = path.join(folder, "far.zip");
        write_zip(zip_path, [
            { name: "near.txt", data: Buffer.from("near\r\n") },
            { name: "far/away.txt", data: Buffer.from("far away\r\n"), offset: 2 ** 32 + 16 },
        ]);
        const entries = python_entries(zip_path);
        if (entries === null)
            return skip(t, "python3 is not installed");
        assert.deepStrictEqual(entries.map(([name, bytes]) => [name, bytes]),
                               [["near.txt", "6e6561720d0a"], ["far/away.txt", "66617220617761790d0a"]]);
        const tested = run("unzip", ["-tq", zip_path]);
        if (tested !== null)
            assert.match(tested, /No errors detected/);
    });
});

test("names cut to 255 bytes extract on this file system", async (t) => {
    const names = new ZipNames();
    const entries = long_names.flatMap(([picked]) => picked).map((name) => names.name_for(name));
    await in_scratch(async (folder) => {
        const zip_path = path.join(folder, "long.zip");
        write_zip(zip_path, entries.map((name) => ({ name, data: Buffer.from(name) })));
        const extractors = [
            ["unzip", ["-q", zip_path, "-d", path.join(folder, "unzip")]],
            [process.env.PYTHON || "python3",
             ["-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", zip_path,
              path.join(folder, "python3")]],
        ];
        const checked = [];
        for (const [program, args] of extractors) {
            if (run(program, args) === null)
                continue;
            checked.push(program);
            const out = args[args.length - 1];
            for (const name of entries)
                assert.strictEqual(fs.readFileSync(path.join(out, name), "utf8"), name, `${program} extracts it`);
        }
        if (checked.length === 0)
            skip(t, "neither unzip nor python3 is installed");
    });
});

// Whether unzip -l and Python's zipfile, each where installed, list count entries in the zip; false where neither
// is installed.
function listed_whole(zip_path, count) {
    const listing = run("unzip", ["-l", zip_path]);
    if (listing !== null)
        assert.match(listing, new RegExp(`\\s${count} files\\n$`), `unzip -l lists ${count} entries`);
    const listed = run(process.env.PYTHON || "python3",
                       ["-c", "import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).infolist()))", zip_path]);
    if (listed !== null)
        assert.strictEqual(listed.trim(), String(count), `Python lists ${count} entries`);
    return listing !== null || listed !== null;
}

test("a zip of 70,000 entries is counted whole", async (t) => {
    await in_scratch(async (folder) => {
        const zip_path = path.join(folder, "many.zip");
        write_zip(zip_path, Array.from({ length: 70000 }, (_, i) => ({ name: `d${i % 7}/${i}.txt`,
                                                                       data: Buffer.from("x") })));
        if (!listed_whole(zip_path, 70000))
            skip(t, "neither unzip nor python3 is installed");
    });
});

test("zips of 65,534 to 65,536 entries: the zip64 end record and its locator from 65,535 on", async (t) => {
    // Entries; the count in the end record, in hex; the count in the zip64 end record, null where there is none.
    const cases = [
        [65534, "feff", null],
        [65535, "ffff", "ffff000000000000"],
        [65536, "ffff", "0000010000000000"],
    ];
    let listed = true;
    for (const [count, end_count, zip64_count] of cases) {
        await in_scratch(async (folder) => {
            const zip_path = path.join(folder, "boundary.zip");
            write_zip(zip_path, Array.from({ length: count }, (_, i) => ({ name: `${i}`, data: Buffer.from("x") })));
            const bytes = fs.readFileSync(zip_path);
            const end = bytes.length - 22;
            assert.strictEqual(bytes.readUInt32LE(end), 0x06054b50, `${count}: the end record`);
            assert.strictEqual(bytes.toString("hex", end + 8, end + 12), end_count + end_count, `${count}: its count`);
            const locator = end - 20;
            assert.strictEqual(bytes.readUInt32LE(locator) === 0x07064b50, zip64_count !== null,
                               `${count}: a zip64 locator before the end record`);
            if (zip64_count !== null) {
                const zip64_end = Number(bytes.readBigUInt64LE(locator + 8));
                assert.strictEqual(bytes.readUInt32LE(zip64_end), 0x06064b50, `${count}: the zip64 end record`);
                assert.strictEqual(bytes.toString("hex", zip64_end + 24, zip64_end + 40), zip64_count + zip64_count,
                                   `${count}: its count`);
            }
            listed = listed_whole(zip_path, count) && listed;
        });
    }
    if (!listed)
        skip(t, "neither unzip nor python3 is installed, to list the entries");
});

// Files with folders, names that are not ASCII and dates of their own, deflated by the writer itself.
const zipped_files = [
    { name: "LETTERS/1994/Lettre à Noël.txt", output: "Cher P\u00e8re No\u00ebl,\r\n",
      modified: Date.UTC(1994, 11, 24, 18, 30, 2) },
    { name: "LETTERS/README", output: "", modified: Date.UTC(2023, 5, 30, 23, 59, 58) },
    { name: "straße/Ελληνικά.txt", output: "plain\r\n".repeat(1000), modified },
];

const deflate_raw = (() => {
    try {
        new CompressionStream("deflate-raw");
        return true;
    } catch {
        return false;
    }
})();

test("the writer's zip, deflated by the platform, keeps names, bytes and dates", async (t) => {
    if (!deflate_raw)
        return skip(t, "this Node has no CompressionStream(\"deflate-raw\")");
    const blob = await zip_files(zipped_files.map((file) => ({ ...file, output: new Blob([file.output]) })));
    const bytes = Buffer.from(await blob.arrayBuffer());
    await in_scratch(async (folder) => {
        const zip_path = path.join(folder, "files.zip");
        fs.writeFileSync(zip_path, bytes);
        const names = zipped_files.map(({ name }) => name);
        const checked = [];
        const entries = python_entries(zip_path);
        if (entries !== null) {
            checked.push("python3");
            assert.deepStrictEqual(entries, [
                ["LETTERS/1994/Lettre à Noël.txt", Buffer.from("Cher Père Noël,\r\n").toString("hex"),
                 [1994, 12, 24, 18, 30, 2]],
                ["LETTERS/README", "", [2023, 6, 30, 23, 59, 58]],
                ["straße/Ελληνικά.txt", Buffer.from("plain\r\n".repeat(1000)).toString("hex"),
                 [2001, 2, 3, 4, 5, 6]],
            ]);
        }
        // Each lists the names as they were given, one a line, with its own decoration around them.
        const listers = [
            ["unzip", ["-Z1", zip_path], (out) => out.trim().split("\n")],
            ["bsdtar", ["-tf", zip_path], (out) => out.trim().split("\n")],
            ["7z", ["l", "-slt", "-ba", zip_path], (out) => [...out.matchAll(/^Path = (.*)$/gm)].map((m) => m[1])],
        ];
        for (const [program, args, listed] of listers) {
            const out = run(program, args);
            if (out === null)
                continue;
            checked.push(program);
            assert.deepStrictEqual(listed(out), names, `${program} lists the names`);
        }
        const tested = run("unzip", ["-tq", zip_path]);
        if (tested !== null)
            assert.match(tested, /No errors detected/);
        if (checked.length === 0)
            skip(t, "no extractor is installed (python3, unzip, bsdtar, 7z)");
    });
});
