// The page, opened from disk in headless Chromium, one behaviour a test, each in a browser of its own: files and
// folders picked and dropped, each download fetched and compared byte for byte with the expected bytes, one file
// past the worker's 16 MiB fold, an empty file and a FIFO skipped as empty, the text judgement by the fixture's
// cases, the count of what was converted, skipped and failed, a folder listed in the order of gscour-files' walk,
// the before-and-after view, the code page chosen, the zip of them all with its paths and dates, names isolated
// for bidirectional text, the policy in force, and no request made beyond the page's own file. The expected bytes, the text kinds and the
// order of a walk come from the fixtures that ctest names in the environment, and python3 (PYTHON) reads the zip.
// Usage: node page_test.js gscour.html sample.txt
"use strict";
// The zip's DOS dates are local time; the browser is started in UTC, in which the dates below are written.
process.env.TZ = "UTC";
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const { pathToFileURL } = require("node:url");
const { Browser, find_chromium, open_page, pick_files, wait_for_results } = require("../../tools/chromium.js");
const { expected_output, first_difference, name_order, text_kinds } = require("./expected.js");

const [page_path, sample_path] = process.argv.slice(2);
const page_url = pathToFileURL(path.resolve(page_path)).href;

// A few MiB of mostly text with every byte value mixed in, from a fixed seed.
function large_input(size) {
    const data = Buffer.alloc(size);
    let state = 12345;
    const text = latin1("Caf\x82 na\xefve \x91sop \t r\x82sum\x82 \xc9\xcd\xbb\r\n");
    for (let i = 0; i < size; ++i) {
        state = (state * 1103515245 + 12345) >>> 0;
        data[i] = state % 16 === 0 ? state >>> 24 : text[i % text.length];
    }
    return data;
}

function latin1(text) {
    return Buffer.from(text, "latin1");
}

// Each entry of a zip as {name: {hex, date}}, read by Python's zipfile, which checks each CRC.
function zip_entries(zip_path) {
    const script = "import sys, zipfile, json\n" +
        "z = zipfile.ZipFile(sys.argv[1])\n" +
        "print(json.dumps([[i.filename, z.read(i).hex(), list(i.date_time)] for i in z.infolist()]))";
    const done = spawnSync(process.env.PYTHON || "python3", ["-c", script, zip_path],
                           { encoding: "utf8", maxBuffer: 1 << 30 });
    assert.strictEqual(done.status, 0, `the zip could not be read: ${done.stderr}`);
    return JSON.parse(done.stdout).map(([name, hex, date]) => ({ name, bytes: Buffer.from(hex, "hex"), date }));
}

// Fails, naming the first byte that came out wrong, unless output is what input must become.
function assert_converted(input, output, what) {
    const difference = first_difference(input, output);
    assert.ok(difference === null, `${what} differs from the expected bytes: ${difference}`);
}

// Drops paths (files or folders) on the page's drop zone, as a user's drag from a file manager would.
async function drop_paths({ browser, session, evaluate }, files) {
    const { x, y } = await evaluate(`(() => {
        const box = document.getElementById("drop").getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    })()`);
    const data = { items: [], files, dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"])
        await browser.send("Input.dispatchDragEvent", { type, x, y, data }, session);
}

async function press(browser, session, key, key_code) {
    const base = { key, code: key, windowsVirtualKeyCode: key_code, nativeVirtualKeyCode: key_code };
    await browser.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...base }, session);
    if (key === "Enter")
        await browser.send("Input.dispatchKeyEvent", { type: "char", text: "\r", ...base }, session);
    await browser.send("Input.dispatchKeyEvent", { type: "keyUp", ...base }, session);
}

// Whether the page's converting worker reads files as streams (among its workers, the one that can say).
async function worker_streams({ browser, workers }) {
    const answers = [];
    for (const worker of workers) {
        const expression = `typeof can_wait_for_input === "boolean" ? can_wait_for_input : null`;
        const { result } = await browser.send("Runtime.evaluate", { expression }, worker);
        if (result.value !== null)
            answers.push(result.value);
    }
    assert.strictEqual(answers.length, 1, "one converting worker");
    return answers[0];
}

// Clicks the link that selector finds and returns the path of the download it starts.
async function click_download({ browser, evaluate, downloads }, selector) {
    const started = browser.wait_for("Browser.downloadWillBegin");
    const completed = browser.wait_for("Browser.downloadProgress", (p) => p.state === "completed");
    await evaluate(`document.querySelector(${JSON.stringify(selector)}).click()`);
    const [begun] = await Promise.all([started, completed]);
    return path.join(downloads, begun.suggestedFilename);
}

// The zip of count files, once offered (within seconds), downloaded and read.
async function downloaded_zip(page, count, seconds = 60) {
    const offered = await page.evaluate(`new Promise((resolve) => {
        const deadline = Date.now() + ${seconds * 1000};
        const offered = () => document.getElementById("download-all")?.dataset.count ?? null;
        const check = () => (offered() === "${count}" || Date.now() > deadline ? resolve(offered())
                                                                                : setTimeout(check, 50));
        check();
    })`);
    assert.strictEqual(offered, String(count), `a zip of ${count} files offered within ${seconds} s`);
    return zip_entries(await click_download(page, "a#download-all[download]"));
}

// What the list shows of each file.
const listed = `[...document.querySelectorAll("li.result")].map((li) => ({
    name: li.dataset.name,
    path: li.dataset.path,
    zip_name: li.dataset.zipName,
    shown_zip_name: li.querySelector(".zip-name bdi")?.textContent ?? null,
    skipped: li.classList.contains("skipped"),
    reason: li.querySelector(".reason")?.textContent ?? null,
    download: li.querySelector("a[download]")?.getAttribute("download") ?? null,
    message: li.querySelector("pre.message")?.textContent ?? null,
    empty: li.querySelector(".empty")?.textContent ?? null,
    notice: li.querySelector(".notice")?.textContent ?? null,
    preview: li.querySelector("pre.preview")?.textContent ?? null,
}))`;

// What the line above the list says of the files converted, skipped and failed, and its counts.
const summary = `(() => {
    const line = document.getElementById("summary");
    return { text: line.hidden ? null : line.textContent, converted: line.dataset.converted,
             skipped: line.dataset.skipped, failed: line.dataset.failed };
})()`;

// Runs body(page) with the page open in a browser of its own, the files of inputs ([relative path, bytes, date in
// milliseconds or nothing]) written to a scratch folder; page is {browser, session, workers, evaluate, folder,
// paths, downloads, requests}. options go to open_page.
async function with_page(inputs, options, body) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gscour-page-"));
    const downloads = path.join(folder, "downloads");
    fs.mkdirSync(downloads);
    const paths = inputs.map(([name, data, date]) => {
        const file = path.join(folder, name);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, data);
        if (date !== undefined)
            fs.utimesSync(file, date / 1000, date / 1000);
        return file;
    });
    const browser = new Browser(find_chromium());
    try {
        const requests = [];
        await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads,
                                                            eventsEnabled: true });
        const opened = await open_page(browser, page_url, { requests, ...options });
        await body({ browser, ...opened, folder, paths, downloads, requests });
    } finally {
        await browser.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

const sample = () => ["sample.txt", fs.readFileSync(sample_path)];
const all_bytes = ["all-bytes.bin", Buffer.from([...Array(256).keys()])];

test("at 360 by 740: Tab goes to the picker first, the first result comes into view, nothing scrolls sideways",
     async () => {
    const inputs = [sample(), ["a-long-name-".repeat(8) + ".txt", latin1("\xc9\xcd\xbb\r\n")]];
    await with_page(inputs, { width: 360, height: 740 }, async ({ browser, session, evaluate, paths }) => {
        await browser.send("Emulation.setFocusEmulationEnabled", { enabled: true }, session);
        await press(browser, session, "Tab", 9);
        assert.strictEqual(await evaluate("document.activeElement.id"), "files", "Tab goes to the file picker first");
        await pick_files(browser, session, paths);
        const first_top = await evaluate(`new Promise((resolve) => requestAnimationFrame(() =>
            resolve(document.querySelector("li.result").getBoundingClientRect().top)))`);
        assert.ok(first_top >= 0 && first_top < 740 - 40,
                  `the first result is in view after a pick (top ${first_top})`);
        await wait_for_results(evaluate, inputs.length);
        assert.ok(await evaluate("document.documentElement.scrollWidth <= window.innerWidth"),
                  "the page fits 360 px without scrolling sideways");
    });
});

test("each file picked, fetched by keyboard alone, is its expected bytes, and its preview the first lines",
     async () => {
    const inputs = [sample(), all_bytes, ["tabs.txt", latin1("Caf\x82\t\x91\r\n".repeat(20))]];
    await with_page(inputs, {}, async ({ browser, session, evaluate, paths, downloads }) => {
        await browser.send("Emulation.setFocusEmulationEnabled", { enabled: true }, session);
        await pick_files(browser, session, paths);
        await wait_for_results(evaluate, inputs.length);
        const results = await evaluate(listed);
        assert.deepStrictEqual(results.map((r) => r.name), inputs.map(([name]) => name),
                               "one result per file, in order");
        for (const [[name, data], result] of inputs.map((input, i) => [input, results[i]])) {
            assert.strictEqual(result.download, name, `${name} is offered under its own name`);
            assert.strictEqual(result.notice, null, `${name} is not taken for UTF-8`);
            const link = `document.querySelector('li.result[data-name="${name}"] a[download]')`;
            let presses = 0;
            while (!(await evaluate(`document.activeElement === ${link}`))) {
                assert.ok(++presses <= 40, `Tab never reaches the link of ${name}`);
                await press(browser, session, "Tab", 9);
            }
            const started = browser.wait_for("Browser.downloadWillBegin");
            const completed = browser.wait_for("Browser.downloadProgress", (p) => p.state === "completed");
            await press(browser, session, "Enter", 13);
            const [begun, done] = await Promise.all([started, completed]);
            assert.strictEqual(begun.suggestedFilename, name, "the download's name");
            assert.strictEqual(done.guid, begun.guid, "one download at a time");
            assert_converted(data, fs.readFileSync(path.join(downloads, name)), `${name}: the download`);
            const first_lines = expected_output(data).toString("latin1").split("\n").slice(0, 12).join("\n");
            assert.strictEqual(result.preview, first_lines, `${name}: the preview shows the first lines`);
        }
    });
});

test("a file past the worker's 16 MiB fold of its output comes out whole", async () => {
    const inputs = [["large.txt", large_input(20 * 1024 * 1024 + 17)]];
    await with_page(inputs, {}, async (page) => {
        await pick_files(page.browser, page.session, page.paths);
        await wait_for_results(page.evaluate, 1);
        const download = await click_download(page, 'li.result[data-name="large.txt"] a[download]');
        assert_converted(inputs[0][1], fs.readFileSync(download), "large.txt: the download");
    });
});

// Picks folder, inside the scratch folder of the page, with the folder picker.
async function pick_folder(page, folder) {
    const { root } = await page.browser.send("DOM.getDocument", {}, page.session);
    const { nodeId } = await page.browser.send("DOM.querySelector",
                                               { nodeId: root.nodeId, selector: "input#folder" }, page.session);
    await page.browser.send("DOM.setFileInputFiles", { nodeId, files: [path.join(page.folder, folder)] },
                            page.session);
}

// Makes a FIFO at path (Node makes none of its own).
function make_fifo(fifo_path) {
    const made = spawnSync("mkfifo", [fifo_path], { encoding: "utf8" });
    assert.strictEqual(made.status, 0, `mkfifo ${fifo_path}: ${made.stderr}`);
}

test("an empty file and a FIFO, which reads as empty, are skipped as empty, with no usage screen", async () => {
    await with_page([["EMPTY/empty.txt", Buffer.alloc(0)]], {}, async (page) => {
        make_fifo(path.join(page.folder, "EMPTY", "fifo"));
        await pick_folder(page, "EMPTY");
        await wait_for_results(page.evaluate, 2);
        const results = await page.evaluate(listed);
        assert.deepStrictEqual(results.map((r) => r.path), ["EMPTY/empty.txt", "EMPTY/fifo"]);
        for (const result of results) {
            assert.strictEqual(result.skipped, true, `${result.path}: skipped`);
            assert.strictEqual(result.empty, "Skipped: empty, nothing to convert.", `${result.path}: why`);
            assert.strictEqual(result.reason, result.empty, `${result.path}: the reason is .empty`);
            assert.strictEqual(result.message, null, `${result.path}: no usage screen`);
            assert.strictEqual(result.download, null, `${result.path}: no download`);
        }
        assert.deepStrictEqual(await page.evaluate(summary),
                               { text: "0 converted, 2 skipped (2 empty), 0 failed", converted: "0", skipped: "2",
                                 failed: "0" });
    });
});

test("by the fixture's text kinds: DOS text goes into the zip, UTF-8, UTF-16, Windows text and binary data are " +
     "skipped with why",
     async () => {
    const cases = text_kinds.filter(({ bytes }) => bytes.length > 0);
    const inputs = cases.map(({ name, bytes }) => [`${name}.txt`, bytes]);
    await with_page(inputs, {}, async (page) => {
        await pick_files(page.browser, page.session, page.paths);
        await wait_for_results(page.evaluate, inputs.length);
        const results = await page.evaluate(listed);
        for (const [{ name, kind }, result] of cases.map((c, i) => [c, results[i]])) {
            const reason = { dos_text: null, utf8_text: /looks like UTF-8 text/, utf16_text: /looks like UTF-16 text/,
                             windows_text: /looks like Windows-1252 or ISO 8859-1 text/, binary_data: /looks like binary/ };
            const notice = { dos_text: null, utf8_text: /modern \(UTF-8\) text/, utf16_text: /modern \(UTF-16\) text/,
                             windows_text: /Windows-1252 or ISO 8859-1 text rather than DOS text/, binary_data: null };
            assert.strictEqual(result.skipped, kind !== "dos_text", `${name}: skipped`);
            assert.strictEqual(result.reason === null, reason[kind] === null, `${name}: a reason`);
            if (reason[kind])
                assert.match(result.reason, reason[kind], `${name}: the reason`);
            assert.strictEqual(result.notice === null, notice[kind] === null, `${name}: a notice`);
            if (notice[kind])
                assert.match(result.notice, notice[kind], `${name}: the notice`);
            assert.strictEqual(result.download, `${name}.txt`, `${name}: the converted copy is still offered`);
        }
        const count = (kind) => cases.filter((c) => c.kind === kind).length;
        const skipped = count("utf8_text") + count("utf16_text") + count("windows_text") + count("binary_data");
        assert.strictEqual((await page.evaluate(summary)).text,
                           `${count("dos_text")} converted, ${skipped} skipped (${count("utf8_text")} UTF-8 text, ` +
                           `${count("utf16_text")} UTF-16 text, ${count("windows_text")} Windows-1252 text, ` +
                           `${count("binary_data")} binary data), 0 failed`);
        const zipped = inputs.filter((_, i) => cases[i].kind === "dos_text");
        const entries = await downloaded_zip(page, zipped.length);
        assert.deepStrictEqual(entries.map((entry) => entry.name), zipped.map(([name]) => name), "the zip's entries");
        for (const [[name, data], entry] of zipped.map((input, i) => [input, entries[i]]))
            assert_converted(data, entry.bytes, `${name}: the zip's entry`);
    });
});

test("the code page is chosen in a labelled select, 437 first: Windows-1252 text read as 437 is skipped with a " +
     "note naming 1252, and read as 1252 converted", async () => {
    const inputs = [["letter.txt", latin1("Ch\xe8re H\xe9l\xe8ne, caf\xe9 \x805\r\n")],
                    ["notes.txt", latin1("Fa\xe7ade na\xefve \x8c\r\n")]];
    await with_page(inputs, {}, async (page) => {
        const choice = await page.evaluate(`new Promise((resolve) => {
            const select = document.querySelector("select#code-page");
            const check = () => select.disabled ? setTimeout(check, 50) : resolve({
                label: document.querySelector('label[for="code-page"]')?.textContent ?? null,
                names: [...select.options].map((option) => option.value), chosen: select.value });
            check();
        })`);
        assert.deepStrictEqual(choice, { label: "The files' code page", names: ["437", "850", "858", "1252", "8859-1"],
                                         chosen: "437" });
        await pick_files(page.browser, page.session, page.paths);
        await wait_for_results(page.evaluate, 2);
        await page.evaluate(`document.getElementById("code-page").value = "1252"`);
        await pick_files(page.browser, page.session, page.paths);
        await wait_for_results(page.evaluate, 4);
        const results = await page.evaluate(listed);
        assert.deepStrictEqual(await page.evaluate(`[...document.querySelectorAll("li.result")].map(
            (li) => li.dataset.codePage)`), ["437", "437", "1252", "1252"], "each file's code page");
        assert.deepStrictEqual(results.map((r) => r.skipped), [true, false, false, false], "skipped as 437 alone");
        assert.match(results[0].reason, /looks like Windows-1252 .* choose the code page 1252/, "the note names 1252");
        // Read as 437, the letters of the second file between ASCII letters are frames: too few to be Windows text.
        assert.strictEqual(results[1].preview, "Fa ade na ve i\r\n", "notes.txt read as 437");
        const expected = { 2: "Chere Helene, cafe  5\r\n", 3: "Facade naive OE\r\n" };
        for (const [index, text] of Object.entries(expected)) {
            const download = await click_download(page, `li.result:nth-child(${Number(index) + 1}) a[download]`);
            assert.strictEqual(fs.readFileSync(download, "latin1"), text, `${inputs[index - 2][0]} read as 1252`);
            fs.rmSync(download);
        }
        assert.strictEqual(await page.evaluate(`document.querySelector("li.result:nth-child(3) pre.before mark")
            .textContent`), "è", "the text before, as Windows-1252 shows it");
        assert.strictEqual((await page.evaluate(summary)).text,
                           "3 converted, 1 skipped (1 Windows-1252 text), 0 failed");
    });
});

test("a dropped file's replaced characters are marked before and after, in a view opened on demand", async () => {
    await with_page([["dropped.txt", latin1("Caf\x82\t\x91\r\n")]], {}, async (page) => {
        await drop_paths(page, page.paths);
        await wait_for_results(page.evaluate, 1);
        const view = await page.evaluate(`(() => {
            const details = document.querySelector("li.result details.compare");
            const marks = (selector) => [...details.querySelectorAll(selector + " mark")].map((m) => m.textContent);
            const closed = !details.open && !details.querySelector("pre.before").checkVisibility();
            details.querySelector("summary").click();
            return { closed, opened: details.querySelector("pre.before").checkVisibility(),
                     before: marks("pre.before"), after: marks("pre.preview") };
        })()`);
        assert.deepStrictEqual(view, { closed: true, opened: true, before: ["\u00e9", "\t", "\u00e6"],
                                       after: ["e", "        ", "ae"] });
    });
});

test("a file name that reverses text stays inside its own isolate wherever it is shown", async () => {
    const reversed_name = "invoice\u202etxt.exe";
    await with_page([[reversed_name, latin1("Total\t12\r\n")]], {}, async ({ browser, session, evaluate, paths }) => {
        await pick_files(browser, session, paths);
        await wait_for_results(evaluate, 1);
        const unisolated = await evaluate(`(() => {
            const found = [];
            const walker = document.createTreeWalker(document.getElementById("results"), NodeFilter.SHOW_TEXT);
            while (walker.nextNode())
                if (walker.currentNode.data.includes("\\u202e") && !walker.currentNode.parentElement.closest("bdi"))
                    found.push(walker.currentNode.parentElement.outerHTML);
            return found;
        })()`);
        assert.deepStrictEqual(unisolated, [], "file names shown outside a bdi element");
        const isolates = await evaluate(`document.querySelectorAll("li.result bdi").length`);
        assert.ok(isolates >= 2, "the name is isolated in the list and in the link");
        assert.strictEqual((await evaluate(listed))[0].download, reversed_name);
    });
});

// An inline handler and a form, as injected markup would bring them: neither may run, and the policy that stops
// them is the one in force. Resolves with what happened.
const injection = `new Promise((resolve) => {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
        violations.push({ directive: event.effectiveDirective, policy: event.originalPolicy });
    });
    document.body.insertAdjacentHTML("beforeend",
        '<div id="injected" onclick="window.injected_ran = true">x</div>' +
        '<form id="posting" method="post" action="http://127.0.0.1:9/"><input name="text" value="secret"></form>');
    document.getElementById("injected").click();
    document.getElementById("posting").submit();
    setTimeout(() => resolve({ ran: window.injected_ran === true, violations, still_here: location.href }), 500);
})`;

test("the policy in force stops an injected handler and form, and allows scripts and style only by digest",
     async () => {
    await with_page([], {}, async ({ evaluate }) => {
        const injected = await evaluate(injection);
        assert.strictEqual(injected.ran, false, "an injected inline handler ran");
        assert.strictEqual(injected.still_here, page_url, "an injected form was submitted");
        const directives = injected.violations.map((v) => v.directive).sort();
        assert.deepStrictEqual(directives, ["form-action", "script-src-attr"], "what the policy stopped");
        const policy = Object.fromEntries(injected.violations[0].policy.split(";").map((part) => {
            const [name, ...sources] = part.trim().split(/\s+/);
            return [name, sources];
        }));
        assert.deepStrictEqual(Object.keys(policy).sort(),
                               ["base-uri", "default-src", "form-action", "script-src", "style-src", "worker-src"]);
        for (const directive of ["default-src", "form-action", "base-uri"])
            assert.deepStrictEqual(policy[directive], ["'none'"], `${directive} in the policy in force`);
        assert.deepStrictEqual(policy["worker-src"], ["blob:"]);
        assert.ok(policy["script-src"].every((source) => /^'sha256-[A-Za-z0-9+/]{43}='$/.test(source) ||
                                                         source === "'wasm-unsafe-eval'"),
                  `scripts are allowed only by digest: ${policy["script-src"]}`);
        assert.ok(policy["style-src"].every((source) => /^'sha256-/.test(source)), "the style only by digest");
    });
});

test("converting and zipping make no request beyond the page's own file, and files are read as streams",
     async () => {
    await with_page([sample(), ["tab.txt", latin1("\t\r\n")]], {}, async (page) => {
        await pick_files(page.browser, page.session, page.paths);
        await wait_for_results(page.evaluate, 2);
        await downloaded_zip(page, 2);
        assert.strictEqual(await worker_streams(page), true, "the worker read the files as streams");
        assert.ok(page.requests.includes(page_url), "the page's own request was recorded");
        const elsewhere = page.requests.filter((url) => !/^(file|blob|data):/.test(url));
        assert.deepStrictEqual(elsewhere, [], "the page made network requests");
    });
});

// A folder as a user brings one: upper- and lower-case names, a subfolder, names with spaces and letters beyond
// ASCII, two names that differ only in case, a name Windows keeps for a device, UTF-8 text and binary data; each
// file dated on its own. Each is [path, bytes, date, the DOS date and time the zip gives it in UTC], in the order
// of gscour-files' walk, by hand: each folder's names by their bytes, upper case first.
const archive = [
    ["ARCHIVE/CON.txt", latin1("device\r\n"), Date.UTC(1990, 0, 2, 3, 4, 6), [1990, 1, 2, 3, 4, 6]],
    ["ARCHIVE/LETTRE.TXT", latin1("Ch\x82re Mad\x8ame,\r\n"), Date.UTC(1994, 2, 1, 9, 30, 0), [1994, 3, 1, 9, 30, 0]],
    ["ARCHIVE/modern.txt", Buffer.from("Caf\u00e9 cr\u00e8me\r\n", "utf8"), Date.UTC(2020, 0, 1), null],
    ["ARCHIVE/picture.png", Buffer.from("89504e470d0a1a0a0000000d49484452", "hex"), Date.UTC(2020, 0, 1), null],
    ["ARCHIVE/sub folder/No\u00ebl 1993.txt", latin1("Joyeux No\x89l\r\n"), Date.UTC(1993, 11, 24, 20, 0, 10),
     [1993, 12, 24, 20, 0, 10]],
    ["ARCHIVE/sub folder/README.TXT", latin1("\xb0\xdb\r\n"), Date.UTC(1995, 6, 14, 12, 0, 2), [1995, 7, 14, 12, 0, 2]],
    ["ARCHIVE/sub folder/readme.txt", latin1("\xc9\xcd\xbb\r\n"), Date.UTC(1995, 6, 14, 12, 0, 0),
     [1995, 7, 14, 12, 0, 0]],
];

// Checks the list, the line above it and the zip of the files of the archive folder, picked or dropped.
async function assert_archive(page, files) {
    await wait_for_results(page.evaluate, files.length);
    const results = await page.evaluate(listed);
    const paths = results.map((r) => r.path);
    assert.deepStrictEqual(paths, files.map(([name]) => name), "each file, with its path, in the walk's order");
    const noel = results.find((r) => r.path.endsWith("1993.txt"));
    assert.strictEqual(noel.name, "No\u00ebl 1993.txt", "data-name is the file's own name");
    // Of the two names that differ only in case, the later in the list is numbered.
    const zip_name = (name) => (name === "ARCHIVE/CON.txt" ? "ARCHIVE/_CON.txt" :
                                name === "ARCHIVE/sub folder/readme.txt" ? "ARCHIVE/sub folder/readme (2).txt" :
                                name);
    for (const result of results) {
        assert.ok(files.some(([name]) => name === result.path), `${result.path} was picked`);
        assert.strictEqual(result.zip_name, zip_name(result.path), `${result.path}: the name in the zip`);
        assert.strictEqual(result.shown_zip_name, result.zip_name === result.path ? null : result.zip_name,
                           `${result.path}: the list shows the name the zip holds where it differs`);
    }
    assert.deepStrictEqual(results.filter((r) => r.skipped).map((r) => r.path).sort(),
                           ["ARCHIVE/modern.txt", "ARCHIVE/picture.png"], "skipped");
    assert.strictEqual(await page.evaluate(`document.getElementById("progress").textContent`),
                       `${files.length} of ${files.length} done`);
    assert.strictEqual((await page.evaluate(summary)).text,
                       `${files.length - 2} converted, 2 skipped (1 UTF-8 text, 1 binary data), 0 failed`);
    const zipped = files.filter(([, , , dos_date]) => dos_date !== null);
    const entries = await downloaded_zip(page, zipped.length);
    assert.deepStrictEqual(entries.map((e) => e.name), results.filter((r) => !r.skipped).map((r) => r.zip_name),
                           "the zip's entries, in the list's order");
    for (const [name, data, , dos_date] of zipped) {
        const entry = entries.find((e) => e.name === zip_name(name));
        assert.deepStrictEqual(entry.date, dos_date, `${name}: its date`);
        assert_converted(data, entry.bytes, `${name}: the zip's entry`);
    }
}

test("a picked folder: paths kept in the list and the zip, safe names, dates, skipped files, N of M done",
     async () => {
    await with_page(archive, {}, async (page) => {
        await pick_folder(page, "ARCHIVE");
        await assert_archive(page, archive);
    });
});

test("a dropped folder is walked, in the order of its names, as a picked one is read", async () => {
    // Chromium leaves out of a dropped folder the files whose names it holds unsafe (CON.txt here).
    const files = archive.filter(([name]) => name !== "ARCHIVE/CON.txt");
    await with_page(files, {}, async (page) => {
        await drop_paths(page, [path.join(page.folder, "ARCHIVE")]);
        await assert_archive(page, files);
    });
});

// The files of the fixture of a walk's order, made last first so that no folder lists them in order by chance,
// and the two ways a folder is brought.
const ordered = name_order.map((name) => [`ORDER/${name}`, latin1("Caf\x82\r\n")]).reverse();

const bring_folder = {
    picked: (page) => pick_folder(page, "ORDER"),
    dropped: (page) => drop_paths(page, [path.join(page.folder, "ORDER")]),
};
for (const [how, bring] of Object.entries(bring_folder)) {
    test(`a ${how} folder is listed in the order of gscour-files' walk, by the fixture`, async () => {
        await with_page(ordered, {}, async (page) => {
            await bring(page);
            await wait_for_results(page.evaluate, name_order.length);
            const paths = (await page.evaluate(listed)).map((r) => r.path);
            assert.deepStrictEqual(paths, name_order.map((name) => `ORDER/${name}`));
        });
    });
}

test("above the list: how many files were converted, skipped by why, and failed", async () => {
    const kind = (wanted) => text_kinds.find((c) => c.kind === wanted && c.bytes.length > 0).bytes;
    // The first file keeps the worker busy while the last is taken away, to fail.
    const inputs = [["MIXED/0 large.txt", latin1("Caf\x82 cr\x8ame\r\n".repeat(500000))],
                    ["MIXED/a.txt", latin1("\xc9\xcd\xbb\r\n")], ["MIXED/b empty.txt", Buffer.alloc(0)],
                    ["MIXED/d utf-8.txt", kind("utf8_text")], ["MIXED/e utf-16.txt", kind("utf16_text")],
                    ["MIXED/f binary.bin", kind("binary_data")], ["MIXED/g gone.txt", latin1("gone\r\n")]];
    await with_page(inputs, {}, async (page) => {
        make_fifo(path.join(page.folder, "MIXED", "c fifo"));
        await pick_folder(page, "MIXED");
        // Taken away once the page lists it: Chromium reads a picked folder's names after the pick returns.
        await page.evaluate(`new Promise((resolve) => {
            const listed = () => document.querySelector('li.result[data-path="MIXED/g gone.txt"]');
            const check = () => (listed() ? resolve() : setTimeout(check, 10));
            check();
        })`);
        fs.rmSync(path.join(page.folder, "MIXED", "g gone.txt"));
        await wait_for_results(page.evaluate, inputs.length + 1);
        const results = await page.evaluate(listed);
        assert.deepStrictEqual(results.map((r) => r.path.slice("MIXED/".length)),
                               ["0 large.txt", "a.txt", "b empty.txt", "c fifo", "d utf-8.txt", "e utf-16.txt",
                                "f binary.bin", "g gone.txt"]);
        assert.match(results[7].message, /^gscour: read error: /, "the file taken away failed");
        const text = "2 converted, 5 skipped (2 empty, 1 UTF-8 text, 1 UTF-16 text, 1 binary data), 1 failed";
        assert.deepStrictEqual(await page.evaluate(summary), { text, converted: "2", skipped: "5", failed: "1" });
    });
});

test("where the module cannot wait for input, the worker reads block by block, with the same output", async () => {
    const inputs = [sample(), all_bytes, ["large.txt", large_input(20 * 1024 * 1024 + 17)]];
    await with_page(inputs, { worker_start: "delete WebAssembly.Suspending" }, async (page) => {
        await pick_files(page.browser, page.session, page.paths);
        await wait_for_results(page.evaluate, inputs.length);
        assert.strictEqual(await worker_streams(page), false, "the worker still read the files as streams");
        for (const [name, data] of inputs) {
            const download = await click_download(page, `li.result[data-name="${name}"] a[download]`);
            assert_converted(data, fs.readFileSync(download), `${name}: the download`);
        }
    });
});
