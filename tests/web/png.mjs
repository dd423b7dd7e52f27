// Reads the PNGs Chromium's screenshots are (8-bit RGB or RGBA, not interlaced) into RGBA
// pixels, top row first, and measures them.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

export function DecodePng(png) {
    if (png.length < 8 || !png.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at + 8 <= png.length; ) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const depth = body[8], colour = body[9], interlace = body[12];
            if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
                throw new Error(`PNG kind not read here (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
            channels = colour === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(body);
        } else if (type === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    if (!channels) throw new Error('PNG without a header');
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    if (raw.length < height * (stride + 1)) throw new Error('PNG image data is short');
    const rows = Buffer.alloc(height * stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = rows.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? out[i - channels] : 0;
            const b = up[i];
            const c = i >= channels ? up[i - channels] : 0;
            let v = line[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            } else if (filter !== 0) throw new Error(`PNG row filter ${filter} is unknown`);
            out[i] = v & 0xff;
        }
    }
    const rgba = Buffer.alloc(width * height * 4);
    for (let p = 0; p < width * height; p++) {
        for (let k = 0; k < 3; k++) rgba[p * 4 + k] = rows[p * channels + k];
        rgba[p * 4 + 3] = channels === 4 ? rows[p * channels + 3] : 255;
    }
    return { width, height, rgba };
}

// The pixel at (x, y) from the top left, as [r, g, b] from 0 to 255.
export function PixelAt(image, x, y) {
    const i = (y * image.width + x) * 4;
    return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]];
}

// Figures of the box (fractions of the picture, x0 y0 x1 y1): the mean colour, the spread of
// brightness, how many distinct colours (in 4-bit steps) and the share of pixels `test` accepts.
export function Measure(image, box = [0, 0, 1, 1], test = () => false) {
    const [x0, y0, x1, y1] = [
        Math.floor(box[0] * image.width), Math.floor(box[1] * image.height),
        Math.ceil(box[2] * image.width), Math.ceil(box[3] * image.height),
    ];
    let n = 0, hits = 0, sum = [0, 0, 0], luma = 0, luma2 = 0;
    const colours = new Set();
    for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
            const px = PixelAt(image, x, y);
            const l = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
            sum = sum.map((s, k) => s + px[k]);
            luma += l;
            luma2 += l * l;
            colours.add(((px[0] >> 4) << 8) | ((px[1] >> 4) << 4) | (px[2] >> 4));
            if (test(px)) hits++;
            n++;
        }
    }
    const mean = sum.map((s) => s / n);
    const lumaMean = luma / n;
    return {
        mean,
        lumaSpread: Math.sqrt(Math.max(0, luma2 / n - lumaMean * lumaMean)),
        colours: colours.size,
        share: hits / n,
    };
}

// How far two pictures are apart, seen coarsely: both are cut into the same grid of cells and
// each cell's mean colour compared (the largest channel difference, 0 to 255). Coarse on
// purpose: two renderers, a blob that breathes and a hand that waves all fit inside a cell's
// mean, a missing title or button does not. Returns the mean cell difference and the share of
// cells further apart than `far`.
export function GridDifference(a, b, { cols = 12, rows = 20, far = 48 } = {}) {
    let sum = 0, farCells = 0;
    for (let r = 0; r < rows; r++) {
        for (let c = 0; c < cols; c++) {
            const box = [c / cols, r / rows, (c + 1) / cols, (r + 1) / rows];
            const ma = Measure(a, box).mean, mb = Measure(b, box).mean;
            const d = Math.max(...ma.map((v, k) => Math.abs(v - mb[k])));
            sum += d;
            if (d > far) farCells++;
        }
    }
    return { mean: sum / (cols * rows), farShare: farCells / (cols * rows) };
}
