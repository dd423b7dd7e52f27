// A script put into the page before its own: it counts the animation frames in which the page
// drew with WebGL 2 and notes when the first frame with a picture (a draw call, not only a
// clear) came, in milliseconds from the start of the navigation. Read it as `window.wobFrames`.
export const FRAME_WATCH = `(() => {
  const watch = { frames: 0, drawnFrames: 0, firstClear: null, firstPicture: null, drawCalls: 0 };
  Object.defineProperty(window, 'wobFrames', { value: watch });
  let cleared = false, drew = false;
  const proto = window.WebGL2RenderingContext && WebGL2RenderingContext.prototype;
  if (proto) {
    const wrap = (name, mark) => {
      const original = proto[name];
      if (typeof original !== 'function') return;
      proto[name] = function (...args) { mark(); return original.apply(this, args); };
    };
    wrap('clear', () => { cleared = true; });
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements'])
      wrap(name, () => { drew = true; watch.drawCalls++; });
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    cleared = false; drew = false;
    try { callback(time); } finally {
      watch.frames++;
      if (cleared || drew) watch.drawnFrames++;
      const at = performance.now();
      if (cleared && watch.firstClear === null) watch.firstClear = at;
      if (drew && watch.firstPicture === null) watch.firstPicture = at;
    }
  });
})();`;

// Frames drawn per second over `seconds`, read from the page's frame watch.
export async function MeasureFps(page, seconds) {
    const before = await page.Evaluate('[wobFrames.drawnFrames, performance.now()]');
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = await page.Evaluate('[wobFrames.drawnFrames, performance.now()]');
    return ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
}
