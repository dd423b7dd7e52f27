// The web page's figures: what a player downloads (WebAssembly raw and compressed, content and
// fonts), how long until the first frame with the game's picture, and the frame rate in headless
// Chromium beside a WebGL 2 page that only clears and swaps, in the same browser run. Paced runs
// show the display's rate (60 when the page keeps up); unpaced runs (vsync and the frame limit
// off) show how fast the software GPU can go, so the ratio to the clear page is the cost.
//
//   node bench/web/web_bench.mjs --page build-web/page [--seconds 5] [--level 1] [--sizes-only]
//
// It measures and prints; it fails only when the page cannot be loaded at all.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import { dirname, extname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { Browser } from '../../tests/web/cdp.mjs';
import { FRAME_WATCH, MeasureFps } from '../../tests/web/frames.mjs';
import { Serve } from '../../tests/web/serve.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));

function Args(argv) {
    const args = { page: null, seconds: 5, level: 1, sizesOnly: false };
    for (let i = 0; i < argv.length; i++) {
        const value = argv[i + 1];
        if (argv[i] === '--page') args.page = value, i++;
        else if (argv[i] === '--seconds') args.seconds = Number(value), i++;
        else if (argv[i] === '--level') args.level = Number(value), i++;
        else if (argv[i] === '--sizes-only') args.sizesOnly = true;
        else throw new Error(`unknown argument ${argv[i]} (use --page DIR [--seconds N] [--level N] [--sizes-only])`);
    }
    if (!args.page) throw new Error('--page DIR: the folder of the built page');
    if (!(args.seconds > 0)) throw new Error('--seconds must be above 0');
    return args;
}

function Files(dir) {
    return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
        e.isDirectory() ? Files(join(dir, e.name)) : [join(dir, e.name)]);
}

// Every file of the page with its size raw, gzipped (-9) and brotli (11), grouped by kind.
function DownloadSizes(dir) {
    const kinds = {};
    for (const file of Files(dir)) {
        const bytes = readFileSync(file);
        const ext = extname(file);
        const kind = ext === '.wasm' ? 'wasm' : ext === '.data' ? 'content' : ext === '.js' ? 'js' : 'page';
        const k = (kinds[kind] ||= { files: [], raw: 0, gzip: 0, brotli: 0 });
        const gzip = gzipSync(bytes, { level: 9 }).length;
        const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
        k.files.push(relative(dir, file));
        k.raw += bytes.length;
        k.gzip += gzip;
        k.brotli += brotli;
    }
    const total = { raw: 0, gzip: 0, brotli: 0 };
    for (const k of Object.values(kinds)) for (const f of Object.keys(total)) total[f] += k[f];
    return { kinds, total, packed: PackedParts(dir) };
}

// The packed download (.data) split by what it holds, from the file list emscripten's packager
// writes into the page's script: fonts, the catalogues, and the game's content.
function PackedParts(dir) {
    const parts = {};
    for (const script of Files(dir).filter((f) => extname(f) === '.js')) {
        const data = script.replace(/\.js$/, '.data');
        let bytes;
        try {
            bytes = readFileSync(data);
        } catch {
            continue;
        }
        const text = readFileSync(script, 'utf8');
        for (const m of text.matchAll(/"filename":\s*"([^"]+)",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/g)) {
            const [name, start, end] = [m[1], Number(m[2]), Number(m[3])];
            const kind = /\.(ttf|otf)$/.test(name) ? 'fonts' : name.includes('/locale/') ? 'catalogues' : 'game';
            const p = (parts[kind] ||= { files: [], raw: 0, gzip: 0, brotli: 0, slices: [] });
            p.slices.push(bytes.subarray(start, end));
            p.raw += end - start;
        }
    }
    for (const p of Object.values(parts)) {
        const whole = Buffer.concat(p.slices);
        p.gzip = gzipSync(whole, { level: 9 }).length;
        p.brotli = brotliCompressSync(whole, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
        p.files = [`${p.slices.length} files`];
        delete p.slices;
    }
    return parts;
}

const MB = (n) => (n < 1e5 ? (n / 1e3).toFixed(1) + ' kB' : (n / 1e6).toFixed(2) + ' MB');

// In one browser: the clear page's fps, then the game's first picture and its fps on the home
// screen and in an autopilot run.
async function BrowserFigures(clearUrl, gameUrl, { unpaced, seconds, level }) {
    const browser = await Browser.Launch({ unpaced });
    try {
        const figures = {};
        const clear = await browser.NewPage();
        await clear.SetViewport(540, 960, { mobile: true });
        await clear.AddInitScript(FRAME_WATCH);
        await clear.Goto(clearUrl);
        await clear.WaitForValue('wobFrames.drawnFrames > 10', 60000, 'the clear page\'s frames');
        figures.clearFps = await MeasureFps(clear, seconds);
        await clear.Send('Page.close').catch(() => {});

        const game = await browser.NewPage();
        await game.SetViewport(540, 960, { mobile: true });
        await game.AddInitScript(FRAME_WATCH);
        await game.Goto(gameUrl);
        const loaded = await game.Evaluate('performance.getEntriesByType("navigation")[0].loadEventStart');
        figures.loadEventMs = loaded;
        figures.firstPictureMs = await game.WaitForValue('wobFrames.firstPicture', 180000, 'the game\'s first picture');
        // Some frames for the loading overlay to go, then the home screen as it stays.
        await game.WaitForValue('wobFrames.drawnFrames > 60', 180000, 'the game\'s frames');
        figures.homeFps = await MeasureFps(game, seconds);
        await game.Send('Page.close').catch(() => {});

        const run = await browser.NewPage();
        await run.SetViewport(540, 960, { mobile: true });
        await run.AddInitScript(FRAME_WATCH);
        await run.Goto(`${gameUrl}?autoplay&verbose&level=${level}`);
        await run.WaitForConsole(/Change state to: Play/, 180000);
        figures.runFps = await MeasureFps(run, seconds);
        figures.drawCallsPerFrame = await run.Evaluate('wobFrames.drawCalls / Math.max(1, wobFrames.drawnFrames)');
        return figures;
    } finally {
        await browser.Close();
    }
}

async function Main() {
    const args = Args(process.argv.slice(2));
    statSync(join(args.page, 'index.html'));
    const sizes = DownloadSizes(args.page);
    console.log('Download (raw / gzip -9 / brotli 11):');
    for (const [kind, k] of Object.entries(sizes.kinds))
        console.log(`  ${kind.padEnd(8)} ${MB(k.raw).padStart(9)} ${MB(k.gzip).padStart(9)} ${MB(k.brotli).padStart(9)}   ${k.files.join(', ')}`);
    console.log(`  ${'total'.padEnd(8)} ${MB(sizes.total.raw).padStart(9)} ${MB(sizes.total.gzip).padStart(9)} ${MB(sizes.total.brotli).padStart(9)}`);
    console.log('  of the content (each part compressed alone):');
    for (const [kind, k] of Object.entries(sizes.packed))
        console.log(`    ${kind.padEnd(10)} ${MB(k.raw).padStart(9)} ${MB(k.gzip).padStart(9)} ${MB(k.brotli).padStart(9)}   ${k.files.join(', ')}`);
    if (args.sizesOnly) return;

    // Software rendering shares the CPU with everything else: say how busy it was.
    const load = () => loadavg()[0].toFixed(1);
    console.log(`machine: ${availableParallelism()} cores, load ${load()} at the start`);
    const benchServer = await Serve(HERE);
    const pageServer = await Serve(args.page);
    const result = { sizes: { total: sizes.total }, packed: {} };
    for (const [kind, k] of Object.entries(sizes.kinds)) result.sizes[kind] = { raw: k.raw, gzip: k.gzip, brotli: k.brotli };
    for (const [kind, k] of Object.entries(sizes.packed)) result.packed[kind] = { raw: k.raw, gzip: k.gzip, brotli: k.brotli };
    try {
        for (const unpaced of [false, true]) {
            const f = await BrowserFigures(benchServer.url + 'clear.html', pageServer.url + 'index.html', { ...args, unpaced });
            const name = unpaced ? 'unpaced' : 'paced';
            result[name] = f;
            console.log(`${name}: clear-and-swap ${f.clearFps.toFixed(1)} fps; game home ${f.homeFps.toFixed(1)} fps ` +
                `(${((100 * f.homeFps) / f.clearFps).toFixed(0)} %), run of level ${args.level} ${f.runFps.toFixed(1)} fps ` +
                `(${((100 * f.runFps) / f.clearFps).toFixed(0)} %, ${f.drawCallsPerFrame.toFixed(0)} draw calls a frame); ` +
                `load event ${f.loadEventMs.toFixed(0)} ms, first picture ${f.firstPictureMs.toFixed(0)} ms`);
        }
    } finally {
        await benchServer.Close();
        await pageServer.Close();
    }
    console.log(`load ${load()} at the end`);
    result.cores = availableParallelism();
    result.load = loadavg()[0];
    console.log(JSON.stringify(result));
}

Main().catch((e) => {
    console.error(e.stack || String(e));
    process.exit(1);
});
