// Drives the system's Chromium, headless, over the DevTools protocol on a pipe: no browser of its own, no
// debugging port, no network. Used by the page test and by the benchmark.
"use strict";
const { spawn, spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Chromium from the CHROMIUM setting, else the first of its usual names on PATH.
function find_chromium() {
    if (process.env.CHROMIUM)
        return process.env.CHROMIUM;
    for (const name of ["chromium", "chromium-browser", "google-chrome"])
        for (const folder of (process.env.PATH || "").split(path.delimiter)) {
            const candidate = path.join(folder, name);
            if (fs.existsSync(candidate))
                return candidate;
        }
    throw new Error("Chromium not found: install it (Debian: chromium) or set CHROMIUM");
}

// The environment with a UTF-8 character type. Node names files in UTF-8 whatever the locale, while Chromium
// decodes file names by the locale's: in the C locale a picked file with a non-ASCII name is lost.
function utf8_environment(environment) {
    const character_type = environment.LC_ALL || environment.LC_CTYPE || environment.LANG || "";
    return /utf-?8/i.test(character_type) ? environment : { ...environment, LC_ALL: "C.UTF-8" };
}

// Whether this process may make a user namespace, which Chromium's sandbox needs.
function user_namespaces() {
    const tried = spawnSync("unshare", ["--user", "true"], { stdio: "ignore" });
    return tried.error !== undefined || tried.status === 0;
}

class Browser {
    constructor(executable) {
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "gscour-chromium-"));
        const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--no-default-browser-check",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync",
                      "--disable-extensions", `--user-data-dir=${this.profile}`, "--remote-debugging-pipe",
                      "about:blank"];
        // Chromium refuses to start as root with its sandbox on, and its sandbox cannot start where the kernel
        // refuses a user namespace, as it does in a chroot (a buildd's); only there is it off. The pages it opens
        // are the project's own.
        if (process.getuid?.() === 0 || !user_namespaces())
            args.unshift("--no-sandbox");
        this.process = spawn(executable, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
                                                 env: utf8_environment(process.env) });
        this.log = "";
        this.process.stderr.on("data", (chunk) => { this.log = (this.log + chunk).slice(-4000); });
        this.next_id = 1;
        this.waiting = new Map();
        this.listeners = [];
        let pending = "";
        this.process.stdio[4].on("data", (chunk) => {
            pending += chunk.toString("utf8");
            let end;
            while ((end = pending.indexOf("\0")) >= 0) {
                this.receive(JSON.parse(pending.slice(0, end)));
                pending = pending.slice(end + 1);
            }
        });
        this.exited = new Promise((resolve) => this.process.on("exit", resolve));
        this.exited.then(() => {
            for (const { reject } of this.waiting.values())
                reject(new Error(`Chromium exited: ${this.log}`));
        });
    }

    receive(message) {
        if (message.id !== undefined) {
            const { resolve, reject, method } = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (message.error)
                reject(new Error(`${method}: ${message.error.message}`));
            else
                resolve(message.result);
            return;
        }
        for (const listener of this.listeners)
            listener(message.method, message.params, message.sessionId);
    }

    // Sends one protocol command, to the browser or to the target of session, and returns its result.
    send(method, params = {}, session = undefined) {
        const id = this.next_id++;
        const message = { id, method, params };
        if (session)
            message.sessionId = session;
        this.process.stdio[3].write(JSON.stringify(message) + "\0");
        return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
    }

    // Calls listener(method, params, session) for every event until the function returned is called.
    on_event(listener) {
        this.listeners.push(listener);
        return () => { this.listeners = this.listeners.filter((other) => other !== listener); };
    }

    // Resolves with the params of the first event method for which test(params) holds, within seconds.
    wait_for(method, test = () => true, seconds = 60) {
        return new Promise((resolve, reject) => {
            const stop = this.on_event((name, params) => {
                if (name === method && test(params)) {
                    stop();
                    clearTimeout(timer);
                    resolve(params);
                }
            });
            const timer = setTimeout(() => {
                stop();
                reject(new Error(`no ${method} within ${seconds} s`));
            }, seconds * 1000);
        });
    }

    async close() {
        try {
            await Promise.race([this.send("Browser.close"), this.exited]);
        } catch {
            this.process.kill();
        }
        await this.exited;
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// Opens a page target at url, width CSS pixels wide, with every request of it and of its workers recorded in
// requests, and worker_start (an expression) evaluated in each worker before its script runs; returns its session,
// its workers' sessions and a function that evaluates an expression in it.
async function open_page(browser, url, { width = 1024, height = 800, requests = [], worker_start = "" } = {}) {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const workers = [];
    browser.on_event((method, params) => {
        if (method === "Network.requestWillBeSent")
            requests.push(params.request.url);
        // Each worker of the page is held at its start until its requests are recorded too.
        if (method === "Target.attachedToTarget") {
            workers.push(params.sessionId);
            browser.send("Network.enable", {}, params.sessionId)
                .then(() => worker_start && browser.send("Runtime.evaluate", { expression: worker_start },
                                                         params.sessionId))
                .then(() => browser.send("Runtime.runIfWaitingForDebugger", {}, params.sessionId))
                .catch(() => {});
        }
    });
    await browser.send("Network.enable", {}, sessionId);
    await browser.send("Page.enable", {}, sessionId);
    await browser.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: true, flatten: true },
                       sessionId);
    await browser.send("Emulation.setDeviceMetricsOverride",
                       { width, height, deviceScaleFactor: 1, mobile: false }, sessionId);
    const loaded = browser.wait_for("Page.loadEventFired");
    await browser.send("Page.navigate", { url }, sessionId);
    await loaded;
    const evaluate = async (expression) => {
        const { result, exceptionDetails } = await browser.send(
            "Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }, sessionId);
        if (exceptionDetails)
            throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
        return result.value;
    };
    return { session: sessionId, workers, evaluate };
}

// Gives the page's input#files these files, as a user's pick would.
async function pick_files(browser, session, files) {
    const { root } = await browser.send("DOM.getDocument", {}, session);
    const { nodeId } = await browser.send("DOM.querySelector", { nodeId: root.nodeId, selector: "input#files" },
                                          session);
    await browser.send("DOM.setFileInputFiles", { nodeId, files }, session);
}

// Resolves once every li.result holds its outcome: a download link, a message, or the note of an empty file.
async function wait_for_results(evaluate, count, seconds = 120) {
    const deadline = Date.now() + seconds * 1000;
    const done = `[...document.querySelectorAll("li.result")].filter(
        (li) => li.querySelector("a[download], pre.message, .empty")).length`;
    for (;;) {
        const finished = await evaluate(done);
        if (finished >= count)
            return;
        if (Date.now() > deadline)
            throw new Error(`only ${finished} of ${count} results within ${seconds} s`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

module.exports = { Browser, find_chromium, open_page, pick_files, wait_for_results };
