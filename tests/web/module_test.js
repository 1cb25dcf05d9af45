// The WebAssembly module of the page, run under Node through the page's own glue (run.js), held to the expected
// bytes and the usage screen of the fixtures that ctest names in the environment, as every build is: every byte,
// the usage screen, block edges, short input and failures; and its judgement of what a file holds, by the
// fixture of text kinds; the code pages that it offers, by gscour-files' names, each byte of each by the fixture of
// code pages, across the edge of a block.
// Usage: node module_test.js gscour.wasm run.js
"use strict";
const assert = require("node:assert");
const fs = require("node:fs");
const test = require("node:test");
const { code_pages: expected_pages, expected_output_from, first_difference, named_cases, text_kinds, usage_screen } =
    require("./expected.js");

const [wasm_path, run_path] = process.argv.slice(2);
const { code_pages, run_gscour, text_judge } = require(run_path);
const compiled = new WebAssembly.Module(fs.readFileSync(wasm_path));

// Runs the module on data, reported as size bytes (the length of data unless told), read in the code page of index
// page; records every read asked for.
function run(data, { size = data.length, fail_read = null, fail_write = null, page = 0 } = {}) {
    const reads = [];
    const writes = [];
    const input = {
        size,
        read(offset, length) {
            reads.push({ offset, length });
            if (fail_read)
                throw new Error(fail_read);
            return data.subarray(offset, offset + length);
        },
    };
    const result = run_gscour(compiled, input, (bytes) => {
        if (fail_write)
            throw new Error(fail_write);
        writes.push(Buffer.from(bytes));
    }, page);
    return { ...result, stdout: Buffer.concat(writes), stderr: Buffer.from(result.stderr), reads };
}

function assert_bytes(actual, expected, what) {
    if (actual.equals(expected))
        return;
    let at = 0;
    while (at < actual.length && at < expected.length && actual[at] === expected[at])
        ++at;
    assert.fail(`${what}: ${actual.length} bytes, expected ${expected.length}; first difference at ${at}\n` +
                `  got      ${actual.subarray(at, at + 32).toString("hex")}\n` +
                `  expected ${expected.subarray(at, at + 32).toString("hex")}`);
}

// The output of data, which must be filtered with status 0 and nothing on standard error.
function filtered(data, what) {
    const result = run(data);
    assert.strictEqual(result.status, 0, `${what}: status`);
    assert.strictEqual(result.stderr.length, 0, `${what}: standard error`);
    return result.stdout;
}

function assert_by_the_replacements(data, what) {
    const difference = first_difference(data, filtered(data, what));
    assert.ok(difference === null, `${what}: ${difference}`);
}

const latin1 = (text) => Buffer.from(text, "latin1");

// Each named case of the fixture, a test of its own.
for (const { name, input, output } of named_cases()) {
    test(name, () => assert_bytes(filtered(input, name), output, name));
}

test("an empty file gets the usage screen and status 1, and nothing is read", () => {
    const result = run(Buffer.alloc(0));
    assert.strictEqual(result.status, 1);
    assert_bytes(result.stderr, usage_screen, "standard error");
    assert.strictEqual(result.stdout.length, 0);
    assert.deepStrictEqual(result.reads, []);
});

test("a file that shrinks before it is read is filtered to its real end", () => {
    const result = run(latin1("Caf\x82"), { size: 10 });
    assert.strictEqual(result.status, 0);
    assert_bytes(result.stdout, latin1("Cafe"), "output");
    const emptied = run(Buffer.alloc(0), { size: 5 });
    assert.strictEqual(emptied.status, 1);
    assert_bytes(emptied.stderr, usage_screen, "standard error of a file emptied meanwhile");
});

test("a failed read and a failed write end with one line and status 2", () => {
    const unreadable = run(latin1("abc"), { fail_read: "The file could not be read" });
    assert.strictEqual(unreadable.status, 2);
    assert.strictEqual(unreadable.stderr.toString("latin1"), "gscour: read error: The file could not be read\n");
    assert.strictEqual(unreadable.stdout.length, 0);
    const unwritable = run(latin1("abc"), { fail_write: "Out of space" });
    assert.strictEqual(unwritable.status, 2);
    assert.strictEqual(unwritable.stderr.toString("latin1"), "gscour: write error: Out of space\n");
});

test("blocks: replacements that lengthen, across every edge, in memory that does not grow", () => {
    const probe = run(Buffer.alloc(4 * 1024 * 1024, 0x41));
    const block = probe.reads[0].length;
    assert.ok(probe.reads.every((read, i) => read.length === block && read.offset === i * block),
              "the file is read in equal blocks, each from where the last ended");
    const one_byte = run(latin1("a"));
    assert.strictEqual(probe.memory_bytes, one_byte.memory_bytes, "memory grew with the input");

    const sizes = [block - 1, block, block + 1, 2 * block + 1, 3 * block + 7];
    const specials = [0x09, 0x91, 0x92, 0x0d, 0x0a, 0x1a, 0x82, 0xff, 0x00, 0x7f];
    for (const size of sizes) {
        for (const [k, special] of specials.entries()) {
            // Text with the special byte, and a run of it, on each side of every block edge.
            const data = latin1("The quick brown fox jumps over the lazy dog.\r\n".repeat(Math.ceil(size / 46)))
                .subarray(0, size);
            for (let edge = block; edge <= size; edge += block)
                for (const at of [edge - 2, edge - 1, edge, edge + 1 + k % 3])
                    if (at >= 0 && at < size)
                        data[at] = special;
            data[0] = special;
            data[size - 1] = special;
            assert_by_the_replacements(data, `${size} bytes with ${special.toString(16)} at the edges`);
        }
    }
});

test("the judgement of what a file holds, case by case", () => {
    const { judge } = text_judge(compiled);
    for (const { name, kind, bytes } of text_kinds)
        assert.strictEqual(judge(bytes), kind, name);
});

test("the judgement looks at the first 64 KiB only, and a sequence cut by their end is no fault", () => {
    const { capacity, judge } = text_judge(compiled);
    assert.strictEqual(capacity, 64 * 1024);
    const text = Buffer.alloc(capacity + 10, 0x41);
    text[capacity] = 0x00;
    assert.strictEqual(judge(text), "dos_text", "a NUL past the first 64 KiB");
    text[capacity - 1] = 0x00;
    assert.strictEqual(judge(text), "binary_data", "a NUL as the 65,536th byte");
    const utf8 = Buffer.concat([Buffer.alloc(capacity - 3, 0x41), Buffer.from("\u00e9\u00e9", "utf8")]);
    assert.strictEqual(judge(utf8), "utf8_text", "é, then the first byte of another at the end");
});

test("the code pages, 437 first, by gscour-files' names; every byte of each other one by the fixture", () => {
    const pages = code_pages(compiled);
    assert.deepStrictEqual(pages.map(({ name }) => name), ["437", "850", "858", "1252", "8859-1"]);
    assert.strictEqual(pages[0].characters[0xe1], "ß", "437's 0xE1");
    assert.strictEqual(pages[2].characters[0xd5], "€", "858's 0xD5");
    assert.strictEqual(pages[3].characters[0x81], "\ufffd", "1252's 0x81, which has no character");
    const every_byte = Buffer.from([...Array(256).keys()]);
    // Past the module's 64 KiB block, so that the edge falls inside the text.
    const long = Buffer.concat([Buffer.alloc(65535, 0x78), every_byte]);
    pages.slice(1).forEach(({ name }, i) => {
        assert.ok(name in expected_pages, `${name}: a column of the fixture`);
        for (const data of [every_byte, long]) {
            const result = run(data, { page: i + 1 });
            assert.strictEqual(result.status, 0, `${name}: status`);
            assert.ok(result.stdout.equals(expected_output_from(name, data)), `${name}: the output of every byte`);
        }
    });
    // By hand, as gscour-files --from makes them: Windows-1252's Œ, œ and é, 850's é and Õ, 858's €.
    assert.strictEqual(run(Buffer.from("8c9ce9", "hex"), { page: 3 }).stdout.toString("latin1"), "OEoee");
    assert.strictEqual(run(Buffer.from("82e5", "hex"), { page: 1 }).stdout.toString("latin1"), "eO");
    assert.strictEqual(run(Buffer.from("d5", "hex"), { page: 2 }).stdout.toString("latin1"), " ");
});
