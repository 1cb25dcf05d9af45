// The page, opened from disk in headless Chromium at 360 px wide: several files picked at once and one dropped,
// each download fetched with the keyboard and compared byte for byte with the expected bytes, the usage screen
// shown decoded for an empty file, and no request made beyond the page's own file. The expected bytes and the
// usage screen come from the fixtures that ctest names in the environment.
// Usage: node page_test.js gscour.html sample.txt
"use strict";
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const { pathToFileURL } = require("node:url");
const { Browser, find_chromium, open_page, pick_files, wait_for_results } = require("./browser.js");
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

test("the page converts several files at once, offline", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gscour-page-"));
    const downloads = path.join(folder, "downloads");
    fs.mkdirSync(downloads);
    const inputs = [
        ["sample.txt", fs.readFileSync(sample_path)],
        ["all-bytes.bin", Buffer.from([...Array(256).keys()])],
        ["empty.txt", Buffer.alloc(0)],
        ["large.txt", large_input(5 * 1024 * 1024 + 17)],
        ["dropped.txt", latin1("Caf\x82\t\r\n")],
    ];
    for (const [name, data] of inputs)
        fs.writeFileSync(path.join(folder, name), data);

    const browser = new Browser(find_chromium());
    try {
        const requests = [];
        await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads,
                                                            eventsEnabled: true });
        const page_url = pathToFileURL(path.resolve(page_path)).href;
        const { session, evaluate } = await open_page(browser, page_url, { width: 360, requests });
        await browser.send("Emulation.setFocusEmulationEnabled", { enabled: true }, session);
        await press(browser, session, "Tab", 9);
        assert.strictEqual(await evaluate("document.activeElement.id"), "files", "Tab goes to the file picker first");

        const paths = inputs.map(([name]) => path.join(folder, name));
        await pick_files(browser, session, paths.slice(0, -1));
        await drop_files(browser, session, evaluate, paths.slice(-1));
        await wait_for_results(evaluate, inputs.length);
        const results = await evaluate(`[...document.querySelectorAll("li.result")].map((li) => ({
            name: li.dataset.name,
            download: li.querySelector("a[download]")?.getAttribute("download") ?? null,
            message: li.querySelector("pre.message")?.textContent ?? null,
            preview: li.querySelector("pre.preview")?.textContent ?? null,
        }))`);
        assert.deepStrictEqual(results.map((r) => r.name), inputs.map(([name]) => name),
                               "one result per file, in order");

        const empty = results.find((r) => r.name === "empty.txt");
        assert.strictEqual(empty.download, null, "an empty file offers no download");
        assert.strictEqual(empty.message, usage_screen_shown, "the usage screen, decoded from code page 437");

        // Each download by keyboard alone: Tab to its link, then Enter.
        for (const [name, data] of inputs.filter(([name]) => name !== "empty.txt")) {
            const result = results.find((r) => r.name === name);
            assert.strictEqual(result.download, name, `${name} is offered under its own name`);
            const link = `document.querySelector('li.result[data-name="${name}"] a[download]')`;
            let presses = 0;
            while (!(await evaluate(`document.activeElement === ${link}`))) {
                assert.ok(++presses <= 30, `Tab never reaches the link of ${name}`);
                await press(browser, session, "Tab", 9);
            }
            const started = browser.wait_for("Browser.downloadWillBegin");
            const completed = browser.wait_for("Browser.downloadProgress", (p) => p.state === "completed");
            await press(browser, session, "Enter", 13);
            const [begun, done] = await Promise.all([started, completed]);
            assert.strictEqual(begun.suggestedFilename, name, "the download's name");
            assert.strictEqual(done.guid, begun.guid, "one download at a time");
            const downloaded = fs.readFileSync(path.join(downloads, name));
            const difference = first_difference(data, downloaded);
            assert.ok(difference === null, `${name}: the download differs from the expected bytes: ${difference}`);
            const first_lines = expected_output(data).toString("latin1").split("\n").slice(0, 12).join("\n");
            assert.strictEqual(result.preview, first_lines, `${name}: the preview shows the first lines`);
        }

        assert.ok(await evaluate("document.documentElement.scrollWidth <= window.innerWidth"),
                  "the page fits 360 px without scrolling sideways");
        assert.ok(requests.includes(page_url), "the page's own request was recorded");
        const elsewhere = requests.filter((url) => !/^(file|blob|data):/.test(url));
        assert.deepStrictEqual(elsewhere, [], "the page made network requests");
    } finally {
        await browser.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});
