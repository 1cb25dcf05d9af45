// Times files through the page in headless Chromium: the seconds from the pick until the download is offered, as
// the page reports them, against a bare read of the same file into a Blob by a worker of the same page (each the
// median of several interleaved runs), the worker's JavaScript heap after the last run, and the peak resident
// memory meanwhile of the largest renderer process (the page and its worker) and of the browser process, which
// keeps each converted file until it is downloaded. Prints one JSON object per file.
// With --many, times instead that many small files (in a folder tree), all picked at once in a fresh page, from
// the pick until "Download all" is offered (every file converted and zipped), the median of the runs,
// interleaved, and the ratio of each time to that of the first count. Prints one JSON object per count.
// Usage: node bench/page.js gscour.html runs file...
//        node bench/page.js gscour.html runs --many count...
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { Browser, find_chromium, open_page, pick_files, wait_for_results } =
    require(path.join(__dirname, "..", "tools", "chromium.js"));

// A worker that reads a File as a stream into a Blob, gathering the pieces as the page's worker does, and reports
// the seconds from the page's request to the Blob.
const bare_read = `new Promise((resolve, reject) => {
    const source = \`onmessage = async ({ data: file }) => {
        const reader = file.stream().getReader();
        let output = new Blob([]);
        let pieces = [];
        let pending = 0;
        for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
            pieces.push(new Blob([piece.value]));
            pending += piece.value.length;
            if (pending >= 16 * 1024 * 1024) {
                output = new Blob([output, ...pieces]);
                pieces = [];
                pending = 0;
            }
        }
        postMessage(new Blob([output, ...pieces]).size);
    };\`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
    const file = document.getElementById("bare-read").files[0];
    const started = performance.now();
    worker.onmessage = ({ data: size }) => {
        worker.terminate();
        if (size === file.size)
            resolve((performance.now() - started) / 1000);
        else
            reject(new Error("the bare read got " + size + " bytes of " + file.size));
    };
    worker.postMessage(file);
})`;

async function give_bare_reader(browser, session, evaluate, file) {
    await evaluate(`document.getElementById("bare-read") || document.body.appendChild(Object.assign(
        document.createElement("input"), { type: "file", id: "bare-read", hidden: true }))`);
    const { root } = await browser.send("DOM.getDocument", {}, session);
    const { nodeId } = await browser.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#bare-read" },
                                          session);
    await browser.send("DOM.setFileInputFiles", { nodeId, files: [file] }, session);
}

// The page's own workers, the converter and the zipper, once both have started.
async function own_workers(browser, workers) {
    for (let tries = 0; workers.length < 2; ++tries) {
        if (tries === 100)
            throw new Error(`the page started ${workers.length} workers, not 2`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return workers.slice(0, 2);
}

// The one of them that converts, whose heap is reported.
async function converting_worker(browser, page_workers) {
    for (const worker of page_workers) {
        const { result } = await browser.send("Runtime.evaluate",
                                              { expression: `typeof run_gscour === "function"` }, worker);
        if (result.value)
            return worker;
    }
    throw new Error("no worker of the page converts");
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The resident memory in KiB of each of Chromium's processes, its browser process (pid) and every descendant,
// keyed by pid, with the kind of process its command line gives (renderer, gpu-process, ...; browser for pid).
function chromium_rss_kib(pid) {
    const found = new Map();
    for (const entry of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
        try {
            const status = fs.readFileSync(`/proc/${entry}/status`, "utf8");
            const kind = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${entry}/cmdline`, "utf8"))?.[1] || "browser";
            found.set(Number(entry), { parent: Number(/PPid:\s+(\d+)/.exec(status)[1]), kind,
                                       kib: Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] || 0) });
        } catch {
            // the process ended meanwhile
        }
    }
    const tree = new Map();
    const within = (p) => p === pid || (found.has(p) && p !== 0 && within(found.get(p).parent));
    for (const [p, process] of found)
        if (within(p))
            tree.set(p, p === pid ? { ...process, kind: "browser" } : process);
    return tree;
}

// A folder of count small files of code page 437 text, 200 bytes to 4 KiB each, the same for every run; gives
// the folder and the files' paths.
function small_files(count) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gscour-bench-page-"));
    const paths = [];
    const line = Buffer.from("Caf\x82 cr\x8ame \xc9\xcd\xbb r\x82sum\x82\t12\r\n", "latin1");
    let state = 12345;
    for (let i = 0; i < count; ++i) {
        state = (state * 1103515245 + 12345) >>> 0;
        const size = 200 + state % 3900;
        const sub = path.join(folder, "archive", `part ${i % 20}`);
        fs.mkdirSync(sub, { recursive: true });
        paths.push(path.join(sub, `FILE${i}.TXT`));
        fs.writeFileSync(paths[i], Buffer.concat(Array(Math.ceil(size / line.length)).fill(line)).subarray(0, size));
    }
    return { folder, paths };
}

// Seconds from the pick of the files in a fresh page until their zip is offered.
async function time_many(page, paths) {
    const browser = new Browser(find_chromium());
    try {
        const { session, evaluate } = await open_page(browser, pathToFileURL(path.resolve(page)).href);
        const started = process.hrtime.bigint();
        await pick_files(browser, session, paths);
        await evaluate(`new Promise((resolve) => {
            const check = () => (document.getElementById("download-all")?.dataset.count === "${paths.length}"
                ? resolve() : setTimeout(check, 20));
            check();
        })`);
        return Number(process.hrtime.bigint() - started) / 1e9;
    } finally {
        await browser.close();
    }
}

async function time_many_files(page, runs, counts) {
    const folders = counts.map(small_files);
    try {
        const seconds = counts.map(() => []);
        for (let run = 0; run < runs; ++run)
            for (const [i, { paths }] of folders.entries())
                seconds[i].push(await time_many(page, paths));
        const medians = seconds.map(median);
        for (const [i, count] of counts.entries())
            console.log(JSON.stringify({ files: count, seconds: medians[i], all_seconds: seconds[i],
                                         ratio_to_first: medians[i] / medians[0] }));
    } finally {
        for (const { folder } of folders)
            fs.rmSync(folder, { recursive: true, force: true });
    }
}

async function main() {
    const [page, runs_text, ...files] = process.argv.slice(2);
    const runs = Number(runs_text);
    if (files[0] === "--many")
        return time_many_files(page, runs, files.slice(1).map(Number));
    const browser = new Browser(find_chromium());
    try {
        const { session, workers, evaluate } = await open_page(browser, pathToFileURL(path.resolve(page)).href);
        const page_workers = await own_workers(browser, workers);
        const converter = await converting_worker(browser, page_workers);
        for (const file of files) {
            const seconds = [];
            const bare_seconds = [];
            await give_bare_reader(browser, session, evaluate, path.resolve(file));
            const peak_kib = { browser: 0, renderer: 0 };
            const sampler = setInterval(() => {
                for (const { kind, kib } of chromium_rss_kib(browser.process.pid).values())
                    if (kind in peak_kib)
                        peak_kib[kind] = Math.max(peak_kib[kind], kib);
            }, 50);
            for (let run = 0; run <= runs; ++run) {
                await pick_files(browser, session, [path.resolve(file)]);
                await wait_for_results(evaluate, 1, 600);
                const last = await evaluate(`(() => {
                    const li = document.querySelector("li.result");
                    const seconds = li.dataset.seconds;
                    URL.revokeObjectURL(li.querySelector("a[download]")?.href);
                    li.remove();
                    return seconds === undefined ? null : Number(seconds);
                })()`);
                if (last === null)
                    throw new Error(`${file} was not converted`);
                // The result is gone from the page; collect it, so that the next run starts with no output kept.
                // Only the page and its own workers are asked: the bare readers have ended.
                for (const target of [session, ...page_workers])
                    await browser.send("HeapProfiler.collectGarbage", {}, target);
                const bare = await evaluate(bare_read);
                if (run > 0) {  // the first run warms the page cache and the compiler
                    seconds.push(last);
                    bare_seconds.push(bare);
                }
            }
            clearInterval(sampler);
            const heap = await browser.send("Runtime.getHeapUsage", {}, converter);
            console.log(JSON.stringify({ file, seconds: median(seconds), bare_read_seconds: median(bare_seconds),
                                         worker_heap_kib: Math.round(heap.usedSize / 1024),
                                         renderer_peak_kib: peak_kib.renderer, browser_peak_kib: peak_kib.browser }));
        }
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(`page bench: ${error.message}`);
    process.exit(1);
});
