// The page, opened from disk in headless Chromium at 360 by 740: several files picked at once and one dropped,
// each download fetched with the keyboard and compared byte for byte with the expected bytes, one file past the
// worker's 16 MiB fold, the usage screen shown decoded below a plain sentence for an empty file, UTF-8 text
// flagged, the before-and-after view, the zip of them all, names isolated for bidirectional text, the policy in
// force, and no request made beyond the page's own file. The expected bytes and the usage screen come from the
// fixtures that ctest names in the environment, and python3 (PYTHON) reads the zip.
// Usage: node page_test.js gscour.html sample.txt
"use strict";
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const { pathToFileURL } = require("node:url");
const { Browser, find_chromium, open_page, pick_files, wait_for_results } = require("../../tools/chromium.js");
const { expected_output, first_difference, usage_screen_shown } = require("./expected.js");

const [page_path, sample_path] = process.argv.slice(2);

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

// Each entry of a zip as {name: bytes in hex}, read by Python's zipfile.
function zip_entries(zip_path) {
    const script = "import sys, zipfile, json\n" +
        "z = zipfile.ZipFile(sys.argv[1])\n" +
        "print(json.dumps({i.filename: z.read(i).hex() for i in z.infolist()}))";
    const done = spawnSync(process.env.PYTHON || "python3", ["-c", script, zip_path],
                           { encoding: "utf8", maxBuffer: 1 << 30 });
    assert.strictEqual(done.status, 0, `the zip could not be read: ${done.stderr}`);
    return JSON.parse(done.stdout);
}

// Fails, naming the first byte that came out wrong, unless output is what input must become.
function assert_converted(input, output, what) {
    const difference = first_difference(input, output);
    assert.ok(difference === null, `${what} differs from the expected bytes: ${difference}`);
}

// Drops files on the page's drop zone, as a user's drag from a file manager would.
async function drop_files(browser, session, evaluate, files) {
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
async function worker_streams(browser, workers) {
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

// Clicks the link that selector finds and returns the name and bytes of the download it starts.
async function click_download(browser, evaluate, selector, downloads) {
    const started = browser.wait_for("Browser.downloadWillBegin");
    const completed = browser.wait_for("Browser.downloadProgress", (p) => p.state === "completed");
    await evaluate(`document.querySelector(${JSON.stringify(selector)}).click()`);
    const [begun] = await Promise.all([started, completed]);
    return { name: begun.suggestedFilename, path: path.join(downloads, begun.suggestedFilename) };
}

// A folder of input files and one for downloads; returns their paths.
function scratch(inputs) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gscour-page-"));
    const downloads = path.join(folder, "downloads");
    fs.mkdirSync(downloads);
    for (const [name, data] of inputs)
        fs.writeFileSync(path.join(folder, name), data);
    return { folder, downloads, paths: inputs.map(([name]) => path.join(folder, name)) };
}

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

test("the page converts several files at once, offline", async () => {
    const reversed_name = "invoice\u202etxt.exe";
    const inputs = [
        ["sample.txt", fs.readFileSync(sample_path)],
        ["all-bytes.bin", Buffer.from([...Array(256).keys()])],
        ["empty.txt", Buffer.alloc(0)],
        // Past the worker's fold of its output into one Blob at 16 MiB.
        ["large.txt", large_input(20 * 1024 * 1024 + 17)],
        ["utf-8.txt", Buffer.from("Fran\u00e7ois, caf\u00e9 cr\u00e8me br\u00fbl\u00e9e, na\u00efve\r\n", "utf8")],
        [reversed_name, latin1("Total\t12\r\n")],
        ["dropped.txt", latin1("Caf\x82\t\x91\r\n")],
    ];
    const { folder, downloads, paths } = scratch(inputs);

    const browser = new Browser(find_chromium());
    try {
        const requests = [];
        await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads,
                                                            eventsEnabled: true });
        const page_url = pathToFileURL(path.resolve(page_path)).href;
        const { session, workers, evaluate } = await open_page(browser, page_url,
                                                               { width: 360, height: 740, requests });
        await browser.send("Emulation.setFocusEmulationEnabled", { enabled: true }, session);
        await press(browser, session, "Tab", 9);
        assert.strictEqual(await evaluate("document.activeElement.id"), "files", "Tab goes to the file picker first");

        await pick_files(browser, session, paths.slice(0, -1));
        const first_top = await evaluate(`new Promise((resolve) => requestAnimationFrame(() =>
            resolve(document.querySelector("li.result").getBoundingClientRect().top)))`);
        assert.ok(first_top >= 0 && first_top < 740 - 40,
                  `the first result is in view after a pick (top ${first_top})`);
        await wait_for_results(evaluate, inputs.length - 1);
        await drop_files(browser, session, evaluate, paths.slice(-1));
        await wait_for_results(evaluate, inputs.length);
        const results = await evaluate(`[...document.querySelectorAll("li.result")].map((li) => ({
            name: li.dataset.name,
            download: li.querySelector("a[download]")?.getAttribute("download") ?? null,
            message: li.querySelector("pre.message")?.textContent ?? null,
            empty: li.querySelector(".empty")?.textContent ?? null,
            notice: li.querySelector(".notice")?.textContent ?? null,
            preview: li.querySelector("pre.preview")?.textContent ?? null,
            marked_before: [...li.querySelectorAll("pre.before mark")].map((mark) => mark.textContent),
            marked_after: [...li.querySelectorAll("pre.preview mark")].map((mark) => mark.textContent),
        }))`);
        assert.deepStrictEqual(results.map((r) => r.name), inputs.map(([name]) => name),
                               "one result per file, in order");
        const result_of = (name) => results.find((r) => r.name === name);

        const empty = result_of("empty.txt");
        assert.strictEqual(empty.download, null, "an empty file offers no download");
        assert.strictEqual(empty.empty, "empty.txt is empty: there is nothing in it to convert.");
        assert.strictEqual(empty.message, usage_screen_shown, "the usage screen, decoded from code page 437");

        assert.match(result_of("utf-8.txt").notice ?? "", /looks like modern \(UTF-8\) text/);
        assert.strictEqual(result_of("utf-8.txt").download, "utf-8.txt", "UTF-8 text is still offered");
        for (const name of ["sample.txt", "all-bytes.bin", "large.txt", "dropped.txt"])
            assert.strictEqual(result_of(name).notice, null, `${name} is not taken for UTF-8`);

        const dropped = result_of("dropped.txt");
        assert.deepStrictEqual(dropped.marked_before, ["\u00e9", "\t", "\u00e6"], "the replaced characters, before");
        assert.deepStrictEqual(dropped.marked_after, ["e", "        ", "ae"], "their replacements, after");

        // Each download by keyboard alone: Tab to its link, then Enter.
        const converted = inputs.filter(([name]) => name !== "empty.txt");
        for (const [name, data] of converted.filter(([name]) => name !== reversed_name)) {
            const result = result_of(name);
            assert.strictEqual(result.download, name, `${name} is offered under its own name`);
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

        // Every file converted so far in one zip, each entry the file's own conversion.
        await evaluate(`new Promise((resolve) => {
            const ready = () => document.getElementById("download-all")?.dataset.count === "${converted.length}";
            const check = () => (ready() ? resolve() : setTimeout(check, 50));
            check();
        })`);
        const zip = await click_download(browser, evaluate, "a#download-all[download]", downloads);
        const entries = zip_entries(zip.path);
        assert.deepStrictEqual(Object.keys(entries), converted.map(([name]) => name), "the zip's entries");
        for (const [name, data] of converted)
            assert_converted(data, Buffer.from(entries[name], "hex"), `${name}: the zip's entry`);

        // The reversing name stays inside its own isolate wherever it is shown.
        const unisolated = await evaluate(`(() => {
            const found = [];
            const walker = document.createTreeWalker(document.getElementById("results"), NodeFilter.SHOW_TEXT);
            while (walker.nextNode())
                if (walker.currentNode.data.includes("\\u202e") && !walker.currentNode.parentElement.closest("bdi"))
                    found.push(walker.currentNode.parentElement.outerHTML);
            return found;
        })()`);
        assert.deepStrictEqual(unisolated, [], "file names shown outside a bdi element");
        const isolates = await evaluate(
            `document.querySelectorAll('li.result[data-name="${reversed_name}"] bdi').length`);
        assert.ok(isolates >= 2, "the name is isolated in the list and in the link");

        assert.ok(await evaluate("document.documentElement.scrollWidth <= window.innerWidth"),
                  "the page fits 360 px without scrolling sideways");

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

        assert.strictEqual(await worker_streams(browser, workers), true, "the worker read the files as streams");
        assert.ok(requests.includes(page_url), "the page's own request was recorded");
        const elsewhere = requests.filter((url) => !/^(file|blob|data):/.test(url));
        assert.deepStrictEqual(elsewhere, [], "the page made network requests");
    } finally {
        await browser.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

test("where the module cannot wait for input, the worker reads block by block, with the same output", async () => {
    const inputs = [
        ["sample.txt", fs.readFileSync(sample_path)],
        ["all-bytes.bin", Buffer.from([...Array(256).keys()])],
        ["large.txt", large_input(20 * 1024 * 1024 + 17)],
    ];
    const { folder, downloads, paths } = scratch(inputs);
    const browser = new Browser(find_chromium());
    try {
        await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads,
                                                            eventsEnabled: true });
        const { session, workers, evaluate } = await open_page(browser, pathToFileURL(path.resolve(page_path)).href,
                                                               { worker_start: "delete WebAssembly.Suspending" });
        await pick_files(browser, session, paths);
        await wait_for_results(evaluate, inputs.length);
        assert.strictEqual(await worker_streams(browser, workers), false, "the worker still read the files as streams");
        for (const [name, data] of inputs) {
            const download = await click_download(browser, evaluate,
                                                  `li.result[data-name="${name}"] a[download]`, downloads);
            assert_converted(data, fs.readFileSync(download.path), `${name}: the download`);
        }
    } finally {
        await browser.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});
