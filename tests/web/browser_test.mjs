// The game's web page played in headless Chromium, as a player would meet it: the home screen
// comes up and looks like the desktop game's, a tap starts the run, the autopilot wins a level
// and prints its line, and a reload finds the profile the win saved. The page is served on
// 127.0.0.1 only; the browser is driven through its DevTools protocol (tests/web/cdp.mjs).
//
//   node tests/web/browser_test.mjs --page build-web/page [--native build/wobbleway] [--shots DIR]
//
// --native: the desktop program, run once in a window (a display is needed: xvfb-run) for the
// picture of the home screen the page's is compared with; without it the home screen is judged
// by its colours alone. --shots: where the screenshots go (default: a temporary folder).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { FRAME_WATCH } from './frames.mjs';
import { DecodePng, GridDifference, Measure } from './png.mjs';
import { Serve } from './serve.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const ROOT = resolve(HERE, '../..');
// A phone held upright, as the native picture is taken.
const PHONE = { width: 540, height: 960 };
// Loading the page and its content on a software GPU of a loaded 2-core machine: generous.
const LOAD_MS = 180000;
// A level of autoplay runs about half a minute of game time; slow frames stretch nothing
// (the game's clock is the frame time) but the result screen waits in real time.
const RUN_MS = 300000;

function Args(argv) {
    const args = { page: null, native: null, shots: null };
    for (let i = 0; i < argv.length; i += 2) {
        const key = argv[i].replace(/^--/, '');
        if (!(key in args) || argv[i + 1] === undefined) throw new Error(`usage: --page DIR [--native PROGRAM] [--shots DIR] (got ${argv[i]})`);
        args[key] = resolve(argv[i + 1]);
    }
    if (!args.page) throw new Error('--page DIR: the folder of the built page (its index.html)');
    if (!existsSync(join(args.page, 'index.html'))) throw new Error(`${args.page} has no index.html: build the page first`);
    args.shots ||= mkdtempSync(join(tmpdir(), 'wob-web-shots-'));
    mkdirSync(args.shots, { recursive: true });
    return args;
}

const args = Args(process.argv.slice(2));
const log = [];
let browser, gameServer, benchServer;

before(async () => {
    gameServer = await Serve(args.page);
    benchServer = await Serve(join(ROOT, 'bench/web'));
    browser = await Browser.Launch({ ...PHONE, log: (line) => log.push(line) });
});

after(async () => {
    if (browser) await browser.Close();
    if (gameServer) await gameServer.Close();
    if (benchServer) await benchServer.Close();
    writeFileSync(join(args.shots, 'console.txt'), log.join('\n') + '\n');
    console.log(`screenshots and the console: ${args.shots}`);
});

// A page in a browsing context of its own (its own storage), at the phone's size with touch.
async function PhonePage() {
    const page = await browser.NewPage({ isolated: true });
    await page.SetViewport(PHONE.width, PHONE.height, { mobile: true });
    await page.AddInitScript(FRAME_WATCH);
    return page;
}

// The page's canvas as the screen shows it, decoded, and saved as `name`.png.
async function CanvasShot(page, name) {
    const rect = await page.Evaluate(`(() => {
        const c = document.querySelector('canvas');
        if (!c) return null;
        const r = c.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
    })()`);
    assert.ok(rect && rect.width > 0 && rect.height > 0, 'the page has a canvas on screen');
    const { data } = await page.Send('Page.captureScreenshot', { format: 'png', fromSurface: true, clip: { ...rect, scale: 1 } });
    const png = Buffer.from(data, 'base64');
    writeFileSync(join(args.shots, `${name}.png`), png);
    return DecodePng(png);
}

// Takes canvas shots until `good(image)` holds (or the time is up); returns the last one.
async function ShotUntil(page, name, good, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        page.Check();
        const image = await CanvasShot(page, name);
        if (good(image) || Date.now() > deadline) return image;
        await new Promise((r) => setTimeout(r, 250));
    }
}

// A picture of something: many colours and real contrast, not one flat fill.
function NotBlank(image) {
    const m = Measure(image);
    return m.colours >= 24 && m.lumaSpread >= 12;
}

// Notes the program's exit code in `window.wobExit` (the page's own handler still runs).
function WatchExit(page) {
    return page.Evaluate(`(() => {
        const theirs = Module.onExit;
        Module.onExit = (code) => { window.wobExit = code; if (theirs) theirs(code); };
    })()`);
}

// The autopilot's lines from the console, from line `from` on: JSON objects only.
function JsonLines(page, from = 0) {
    return page.console.slice(from).filter((l) => l.startsWith('{')).map((l) => {
        try {
            return JSON.parse(l);
        } catch {
            return null;
        }
    }).filter((j) => j && typeof j === 'object');
}

// The native program's home screen at the phone's size, when a native program was given.
function NativeHome() {
    if (!args.native) return null;
    const scratch = mkdtempSync(join(tmpdir(), 'wob-native-home-'));
    const shot = join(scratch, 'home.png');
    const r = spawnSync(args.native, ['--frames', '120', '--fixed-dt', '0.0166667', '--window', `${PHONE.width}x${PHONE.height}`,
        '--screenshot', shot, '--data-dir', join(scratch, 'data'), '--content', join(ROOT, 'content')],
        { encoding: 'utf8', timeout: 120000, env: { LIBGL_ALWAYS_SOFTWARE: '1', ...process.env } });
    assert.equal(r.status, 0, `the native program took its picture of the home screen:\n${r.stderr}`);
    const png = readFileSync(shot);
    writeFileSync(join(args.shots, 'native-home.png'), png);
    return DecodePng(png);
}

test('the browser draws WebGL 2 and its pixels read back', async () => {
    const page = await PhonePage();
    await page.Goto(benchServer.url + 'clear.html');
    await page.WaitForValue('wobFrames.drawnFrames > 3', LOAD_MS, 'frames of the clear page');
    assert.equal(await page.Evaluate('wobClear.webgl2'), true, 'a WebGL 2 context');
    const image = await CanvasShot(page, 'clear');
    // Teal all over, an orange square in the middle (bench/web/clear.html).
    const edge = Measure(image, [0, 0, 1, 0.1]).mean, middle = Measure(image, [0.45, 0.47, 0.55, 0.53]).mean;
    for (const [got, want, where] of [[edge, [0, 128, 128], 'edge'], [middle, [255, 128, 0], 'middle']])
        assert.ok(got.every((v, k) => Math.abs(v - want[k]) < 4), `the ${where} is ${want}, read back ${got.map(Math.round)}`);
    await page.Send('Page.close');
});

const shared = { home: null, played: null };

test('the home screen renders and looks like the desktop game\'s', async (t) => {
    const reference = NativeHome();
    const page = await PhonePage();
    shared.page = page;
    await page.Goto(gameServer.url + 'index.html?verbose');
    await page.WaitForValue('wobFrames.firstPicture', LOAD_MS, 'the game\'s first picture');
    // The loading overlay fades over the first frames: wait for the picture to settle on the home screen.
    const like = (image) => NotBlank(image) && (!reference || GridDifference(image, reference).mean < 16);
    const home = await ShotUntil(page, 'home', like, LOAD_MS);
    assert.ok(NotBlank(home), `the home screen is a picture, not a flat fill: ${JSON.stringify(Measure(home))}`);
    if (reference) {
        const d = GridDifference(home, reference);
        t.diagnostic(`cell difference to the desktop game's home screen: mean ${d.mean.toFixed(1)}, far ${(100 * d.farShare).toFixed(1)} %`);
        assert.ok(d.mean < 16 && d.farShare < 0.08, `the page's home screen is the desktop game's (cell difference ${d.mean.toFixed(1)}, ` +
            `${(100 * d.farShare).toFixed(0)} % of cells far apart; see home.png and native-home.png)`);
    }
    assert.deepEqual(page.exceptions, [], 'no uncaught exception in the page');
    shared.home = home;
});

test('a tap starts the run', async (t) => {
    if (!shared.home) return t.skip('the home screen did not come up');
    const page = shared.page;
    const from = page.console.length;
    const size = await page.Evaluate('[innerWidth, innerHeight]');
    await page.Tap(size[0] / 2, size[1] * 0.6);
    await page.WaitForConsole(/Change state to: Play/, LOAD_MS, from);
    // The home screen's title and buttons go: the picture moves well away from it.
    const run = await ShotUntil(page, 'run', (image) => GridDifference(image, shared.home).farShare > 0.2, 30000);
    const d = GridDifference(run, shared.home);
    t.diagnostic(`cell difference of the run to the home screen: mean ${d.mean.toFixed(1)}, far ${(100 * d.farShare).toFixed(1)} %`);
    assert.ok(d.farShare > 0.2, `the run's picture is not the home screen any more (${(100 * d.farShare).toFixed(0)} % of cells changed)`);
    assert.ok(NotBlank(run), 'the run is a picture');
    assert.deepEqual(page.exceptions, [], 'no uncaught exception in the page');
    await page.Send('Page.close');
});

test('the autopilot wins level 2 and prints its line', async () => {
    const page = await PhonePage();
    shared.autoplay = page;
    await page.Goto(gameServer.url + 'index.html?autoplay&level=2');
    await WatchExit(page);
    const line = await page.WaitForConsole(/"outcome"/, RUN_MS);
    const report = JSON.parse(line);
    assert.equal(report.level, 2, line);
    assert.equal(report.outcome, 'won', line);
    assert.equal(report.Finished, true, `the finish reached with the landing: ${line}`);
    assert.ok(report.EarnedGem > 0, `gems earned: ${line}`);
    const result = JsonLines(page).find((j) => j.screen === 'Result');
    assert.ok(result, 'the result screen\'s line came before the run\'s');
    assert.equal(result.gems, report.EarnedGem, 'a new profile holds what the result screen paid');
    shared.played = { report, result };
});

test('a reload keeps the saved profile', async (t) => {
    if (!shared.played) return t.skip('no won run to keep');
    const page = shared.autoplay;
    const { report, result } = shared.played;
    await page.WaitForValue('window.wobExit !== undefined', LOAD_MS, 'the end of the autopilot\'s session');
    assert.equal(await page.Evaluate('window.wobExit'), 0, 'the session ended with exit code 0');
    await WaitForSaved(page);
    // The same page again, now without a level of its own: it plays the saved one.
    const from = page.console.length;
    await page.Evaluate('history.replaceState(null, "", "index.html?autoplay")');
    await page.Reload(LOAD_MS);
    const line = await page.WaitForConsole(/"outcome"/, RUN_MS, from);
    const next = JSON.parse(line);
    assert.equal(next.level, report.level + 1, `the saved level after the win: ${line}`);
    const nextResult = JsonLines(page, from).find((j) => j.screen === 'Result');
    assert.ok(nextResult, 'the second result screen\'s line');
    assert.equal(nextResult.gems, result.gems + next.EarnedGem, 'the saved gems plus this run\'s');
    assert.ok(nextResult.skinBar > result.skinBar, 'the skin bar goes on from where it was saved');
    await page.Send('Page.close');
});

// The quit's save reaches the browser's lasting storage only once the page has written its
// file system back to IndexedDB, which it does by itself after each committed write, some time
// later. Done when every file of the saves folder is in IndexedDB with the bytes the program
// left in memory (the IndexedDB database is named after the folder: emscripten's IDBFS).
const SAVED_IN_INDEXEDDB = `new Promise((resolve) => {
    const folder = '/saves';
    const open = indexedDB.open(folder);
    open.onerror = () => resolve('cannot open IndexedDB: ' + open.error);
    open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve('no saves in IndexedDB yet'); return; }
        const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
        const names = FS.readdir(folder).filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(folder + '/' + n).mode));
        if (!names.length) { db.close(); resolve('the saves folder is empty'); return; }
        let left = names.length, differs = [];
        for (const name of names) {
            const get = store.get(folder + '/' + name);
            get.onsuccess = () => {
                const stored = get.result && get.result.contents, now = FS.readFile(folder + '/' + name);
                const same = stored && stored.length === now.length && stored.every((b, i) => b === now[i]);
                if (!same) differs.push(name);
                if (--left === 0) { db.close(); resolve(differs.length ? 'not yet in IndexedDB: ' + differs.join(', ') : true); }
            };
        }
    };
})`;

async function WaitForSaved(page) {
    const deadline = Date.now() + LOAD_MS;
    let state;
    while ((state = await page.Evaluate(SAVED_IN_INDEXEDDB)) !== true) {
        page.Check();
        if (Date.now() > deadline) assert.fail(`the saves never reached IndexedDB: ${state}`);
        await new Promise((r) => setTimeout(r, 200));
    }
}
