// Runs gscour once, as a process, in the WebAssembly module built from the driver, the conversion and
// src/platform/web.cpp. The page's worker and the tests under Node share this file.
"use strict";

// Thrown by the module's exit to unwind it; nothing else throws it.
const gscour_exit = Symbol("gscour exit");

// The module's imports for one run, and what the run leaves: its status, its standard error and its memory.
// read_piece(capacity) gives the next piece of input, or a promise of it where the run can wait for one.
function process_imports(input, read_piece, write_output) {
    const run = { memory: null, status: null, stderr: [], reason: "" };
    const bytes_at = (pointer, count) => new Uint8Array(run.memory.buffer, pointer >>> 0, count >>> 0);
    const failed = (error) => {
        run.reason = error instanceof Error ? error.message : String(error);
        return -1;
    };
    const store = (pointer, piece) => {
        bytes_at(pointer, piece.length).set(piece);
        return piece.length;
    };
    const read_input = (pointer, capacity) => {
        try {
            const piece = read_piece(capacity >>> 0);
            return piece instanceof Promise ? piece.then((bytes) => store(pointer, bytes), failed)
                                            : store(pointer, piece);
        } catch (error) {
            return failed(error);
        }
    };
    const imports = {
        input_size: () => BigInt(input.size),
        read_input,
        write_output(pointer, count) {
            try {
                write_output(bytes_at(pointer, count));
                return 0;
            } catch (error) {
                return failed(error);
            }
        },
        write_error(pointer, count) {
            run.stderr.push(bytes_at(pointer, count).slice());
        },
        failure_reason(pointer, capacity) {
            const text = new TextEncoder().encode(run.reason).subarray(0, capacity >>> 0);
            bytes_at(pointer, text.length).set(text);
            return text.length;
        },
        exit(code) {
            run.status = code;
            throw gscour_exit;
        },
    };
    return { run, imports };
}

function instantiate(compiled, run, imports) {
    const instance = new WebAssembly.Instance(compiled, { gscour: imports });
    run.memory = instance.exports.memory;
    return instance;
}

function ended(run, error) {
    if (error !== gscour_exit)
        throw error;
    const joined = new Uint8Array(run.stderr.reduce((total, piece) => total + piece.length, 0));
    run.stderr.reduce((offset, piece) => (joined.set(piece, offset), offset + piece.length), 0);
    return { status: run.status, stderr: joined, memory_bytes: run.memory.buffer.byteLength };
}

// Runs the compiled module on one input; returns {status, stderr, memory_bytes}, the last the size of the module's
// memory at the end. input is {size, read(offset, length)}, where read returns a Uint8Array of at most length
// bytes (0 only at the end) or throws; write_output(bytes) receives each piece of standard output as a view
// that is valid only during the call, and may throw. page is the index of the input's code page among
// code_pages(compiled); 0, code page 437, runs the program itself.
function run_gscour(compiled, input, write_output, page = 0) {
    let position = 0;
    const read_piece = (capacity) => {
        const piece = input.read(position, capacity);
        position += piece.length;
        return piece;
    };
    const { run, imports } = process_imports(input, read_piece, write_output);
    const instance = instantiate(compiled, run, imports);
    try {
        instance.exports.run_from(page);
    } catch (error) {
        return ended(run, error);
    }
    throw new Error("the module returned without exiting");
}

// Whether this engine can suspend a module while it waits for a promise (JavaScript promise integration).
const can_wait_for_input = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";

// The same run on input read by next_piece(capacity), which returns a promise of at most capacity bytes (none at
// the end); the module waits for each piece. Resolves with what run_gscour returns. Needs can_wait_for_input.
async function run_gscour_waiting(compiled, input, next_piece, write_output, page = 0) {
    const { run, imports } = process_imports(input, next_piece, write_output);
    imports.read_input = new WebAssembly.Suspending(imports.read_input);
    const instance = instantiate(compiled, run, imports);
    try {
        await WebAssembly.promising(instance.exports.run_from)(page);
    } catch (error) {
        return ended(run, error);
    }
    throw new Error("the module returned without exiting");
}

// The module's judgement of what a file holds, by its first bytes: {capacity, judge(bytes)}, where judge gives
// "dos_text", "utf8_text", "utf16_text", "binary_data" or "windows_text" for the first capacity bytes of a file (all
// of them when fewer).
function text_judge(compiled) {
    const { run, imports } = process_imports({ size: 0 }, () => new Uint8Array(0), () => {});
    const { exports } = instantiate(compiled, run, imports);
    const capacity = exports.sample_capacity() >>> 0;
    return {
        capacity,
        judge(bytes) {
            const count = Math.min(bytes.length, capacity);
            new Uint8Array(exports.memory.buffer, exports.sample_buffer() >>> 0, count).set(bytes.subarray(0, count));
            return ["dos_text", "utf8_text", "utf16_text", "binary_data", "windows_text"][exports.judge_sample(count)];
        },
    };
}

// The code pages that the module reads, 437 first, each {name, characters}: its name as gscour-files --from takes
// it, and the character of each byte (U+FFFD where it has none).
function code_pages(compiled) {
    const { run, imports } = process_imports({ size: 0 }, () => new Uint8Array(0), () => {});
    const { exports } = instantiate(compiled, run, imports);
    const name_of = (page) => {
        const bytes = new Uint8Array(exports.memory.buffer, exports.code_page_name(page) >>> 0);
        return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
    };
    return Array.from({ length: exports.code_page_count() }, (_, page) => ({
        name: name_of(page),
        characters: Array.from({ length: 256 }, (_, byte) => String.fromCodePoint(exports.code_page_character(page, byte))),
    }));
}

if (typeof module !== "undefined")
    module.exports = { run_gscour, text_judge, code_pages };
