// A small client of Chromium's DevTools protocol over --remote-debugging-pipe: the browser reads
// our JSON messages on its fd 3 and writes its own on fd 4, each ended by a NUL byte. No
// WebSocket, no download of a browser build of its own: Debian's chromium, started headless.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CHROMIUM_CANDIDATES = ['/usr/bin/chromium', '/usr/bin/chromium-browser'];

export function FindChromium() {
    const chosen = process.env.WOB_CHROMIUM || CHROMIUM_CANDIDATES.find((p) => existsSync(p));
    if (!chosen || !existsSync(chosen))
        throw new Error('no chromium found (install Debian\'s package "chromium" or set WOB_CHROMIUM)');
    return chosen;
}

// Chromium's own connections (updates, sync, field trials, safe browsing lists) stay off: the
// only page it loads is the one we serve on 127.0.0.1. SwiftShader (through ANGLE) is the
// software GPU: --use-gl=swiftshader crashes the GPU process of this build.
export function BrowserFlags(userDataDir, { width = 540, height = 960, unpaced = false } = {}) {
    const flags = [
        '--headless',
        '--remote-debugging-pipe',
        `--user-data-dir=${userDataDir}`,
        '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader',
        '--ignore-gpu-blocklist',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--disable-quic',
        '--disable-default-apps',
        '--disable-extensions',
        '--disable-domain-reliability',
        '--disable-client-side-phishing-detection',
        '--disable-features=Translate,MediaRouter,OptimizationHints,AutofillServerCommunication',
        '--no-first-run',
        '--no-default-browser-check',
        '--metrics-recording-only',
        '--password-store=basic',
        '--mute-audio',
        '--autoplay-policy=user-gesture-required',
        `--window-size=${width},${height}`,
    ];
    // The sandbox needs an unprivileged user; as root Chromium refuses to start with it.
    if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
    // For measuring: frames as fast as the software GPU draws them, not at the display's rate.
    if (unpaced) flags.push('--disable-gpu-vsync', '--disable-frame-rate-limit');
    return flags;
}

export class Browser {
    // Starts chromium with a fresh profile folder, removed again by Close().
    static async Launch(options = {}) {
        const userDataDir = mkdtempSync(join(tmpdir(), 'wob-chromium-'));
        const child = spawn(FindChromium(), [...BrowserFlags(userDataDir, options), 'about:blank'], {
            stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
        });
        const browser = new Browser(child, userDataDir, options.log);
        await browser.Send('Target.setDiscoverTargets', { discover: true });
        return browser;
    }

    constructor(child, userDataDir, log) {
        this.child = child;
        this.userDataDir = userDataDir;
        this.log = log || (() => {});
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Set();
        this.stderr = '';
        this.exited = null;
        this.buffer = Buffer.alloc(0);
        child.stderr.on('data', (d) => {
            // Keep the tail only: Chromium's own chatter can be long.
            this.stderr = (this.stderr + d.toString()).slice(-20000);
        });
        child.stdio[4].on('data', (chunk) => this.Receive(chunk));
        child.on('exit', (code, signal) => {
            this.exited = { code, signal };
            for (const { reject } of this.pending.values())
                reject(new Error(`chromium exited (${signal || code}) before answering\n${this.stderr}`));
            this.pending.clear();
        });
    }

    Receive(chunk) {
        this.buffer = Buffer.concat([this.buffer, chunk]);
        for (let end; (end = this.buffer.indexOf(0)) >= 0; ) {
            const message = JSON.parse(this.buffer.subarray(0, end).toString('utf8'));
            this.buffer = this.buffer.subarray(end + 1);
            if (message.id !== undefined) {
                const waiting = this.pending.get(message.id);
                this.pending.delete(message.id);
                if (!waiting) continue;
                if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
                else waiting.resolve(message.result);
            } else {
                for (const listener of [...this.listeners]) listener(message);
            }
        }
    }

    // One protocol command; its result, or a rejection with the browser's error.
    Send(method, params = {}, sessionId = undefined) {
        if (this.exited) return Promise.reject(new Error(`chromium has exited\n${this.stderr}`));
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.child.stdio[3].write(JSON.stringify(message) + '\0');
        });
    }

    // Calls `listener(message)` for every event; returns the function that stops it.
    Listen(listener) {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    }

    // A new tab at about:blank, attached with its own session; `isolated` gives it a browsing
    // context of its own, with its own storage, as a fresh profile would have.
    async NewPage({ isolated = false } = {}) {
        const params = { url: 'about:blank' };
        if (isolated) params.browserContextId = (await this.Send('Target.createBrowserContext', { disposeOnDetach: true })).browserContextId;
        const { targetId } = await this.Send('Target.createTarget', params);
        const { sessionId } = await this.Send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, targetId, sessionId);
        await page.Init();
        return page;
    }

    async Close() {
        if (!this.exited) {
            const gone = new Promise((resolve) => this.child.once('exit', resolve));
            this.Send('Browser.close').catch(() => {});
            const timer = setTimeout(() => this.child.kill('SIGKILL'), 10000);
            await gone;
            clearTimeout(timer);
        }
        rmSync(this.userDataDir, { recursive: true, force: true });
    }
}

// Waits for `test()` to return something truthy, checked on every event and every 100 ms;
// rejects with `what` after `timeoutMs`.
function WaitFor(browser, test, timeoutMs, what) {
    return new Promise((resolve, reject) => {
        let stop = () => {};
        const finish = (fn, value) => {
            stop();
            clearInterval(poll);
            clearTimeout(timer);
            fn(value);
        };
        const check = () => {
            let value;
            try {
                value = test();
            } catch (e) {
                finish(reject, e);
                return;
            }
            if (value) finish(resolve, value);
        };
        const poll = setInterval(check, 100);
        const timer = setTimeout(() => finish(reject, new Error(`timed out after ${timeoutMs} ms waiting for ${what}`)), timeoutMs);
        stop = browser.Listen(check);
        check();
    });
}

export class Page {
    constructor(browser, targetId, sessionId) {
        this.browser = browser;
        this.targetId = targetId;
        this.sessionId = sessionId;
        this.console = []; // every console line and uncaught exception, in order, as text
        this.exceptions = [];
        this.loads = 0;
        this.crashed = false;
        browser.Listen((m) => {
            if (m.sessionId !== sessionId) return;
            if (m.method === 'Runtime.consoleAPICalled') {
                const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
                this.console.push(text);
                browser.log(`[console.${m.params.type}] ${text}`);
            } else if (m.method === 'Runtime.exceptionThrown') {
                const d = m.params.exceptionDetails;
                const text = (d.exception && d.exception.description) || d.text;
                this.exceptions.push(text);
                this.console.push(`[exception] ${text}`);
                browser.log(`[exception] ${text}`);
            } else if (m.method === 'Page.loadEventFired') {
                this.loads++;
            } else if (m.method === 'Inspector.targetCrashed') {
                this.crashed = true;
            }
        });
    }

    Send(method, params = {}) {
        return this.browser.Send(method, params, this.sessionId);
    }

    async Init() {
        await this.Send('Page.enable');
        await this.Send('Runtime.enable');
        await this.Send('Inspector.enable');
    }

    // The page's viewport in CSS pixels; `mobile` makes it a phone held upright, with touch.
    async SetViewport(width, height, { mobile = false } = {}) {
        await this.Send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile });
        await this.Send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: mobile ? 1 : 0 });
    }

    // Script run in every document before its own, e.g. to watch its frames.
    AddInitScript(source) {
        return this.Send('Page.addScriptToEvaluateOnNewDocument', { source });
    }

    async Goto(url, timeoutMs = 60000) {
        const before = this.loads;
        const result = await this.Send('Page.navigate', { url });
        if (result.errorText) throw new Error(`loading ${url}: ${result.errorText}`);
        await WaitFor(this.browser, () => this.Check() && this.loads > before, timeoutMs, `the load of ${url}`);
    }

    async Reload(timeoutMs = 60000) {
        const before = this.loads;
        await this.Send('Page.reload', { ignoreCache: false });
        await WaitFor(this.browser, () => this.Check() && this.loads > before, timeoutMs, 'the reload');
    }

    // Throws when the tab or the browser is gone or the page's script has died (an uncaught
    // exception: a WebAssembly abort is one), so no wait runs on to its timeout for nothing.
    Check() {
        if (this.crashed) throw new Error('the page crashed');
        if (this.exceptions.length) throw new Error(`uncaught in the page: ${this.exceptions[0]}`);
        if (this.browser.exited) throw new Error(`chromium exited\n${this.browser.stderr}`);
        return true;
    }

    // The first console line from index `from` on that matches `pattern`, once there is one.
    async WaitForConsole(pattern, timeoutMs, from = 0) {
        return WaitFor(
            this.browser,
            () => this.Check() && this.console.slice(from).find((line) => pattern.test(line)),
            timeoutMs,
            `a console line matching ${pattern}`,
        );
    }

    // Evaluates `expression` in the page and returns its value (awaiting a promise).
    async Evaluate(expression) {
        const r = await this.Send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
        if (r.exceptionDetails)
            throw new Error(`in the page: ${(r.exceptionDetails.exception && r.exceptionDetails.exception.description) || r.exceptionDetails.text}`);
        return r.result.value;
    }

    // Waits until `expression` is truthy in the page and returns its value.
    async WaitForValue(expression, timeoutMs, what = expression) {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            this.Check();
            const value = await this.Evaluate(expression);
            if (value) return value;
            if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
            await new Promise((r) => setTimeout(r, 100));
        }
    }

    // The page as the screen shows it, a PNG.
    async Screenshot() {
        const { data } = await this.Send('Page.captureScreenshot', { format: 'png', fromSurface: true });
        return Buffer.from(data, 'base64');
    }

    // A finger down and up at (x, y), in CSS pixels.
    async Tap(x, y) {
        const point = [{ x, y, radiusX: 1, radiusY: 1, force: 1, id: 0 }];
        await this.Send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
        await new Promise((r) => setTimeout(r, 80));
        await this.Send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }

    // A left click at (x, y), in CSS pixels.
    async Click(x, y) {
        const at = { x, y, button: 'left', clickCount: 1 };
        await this.Send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        await this.Send('Input.dispatchMouseEvent', { type: 'mousePressed', ...at });
        await new Promise((r) => setTimeout(r, 80));
        await this.Send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at });
    }
}
