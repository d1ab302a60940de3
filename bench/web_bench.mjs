// The browser build against the desktop build on this machine: the time from the page opening (on
// loopback, from tetherorb-services --web) to the first frame drawn; the frame in flight during the seeded
// bot run at 720 x 1280 in headless Chromium against the desktop's frame that draws (--frame-stats in a
// window under Xvfb, the same size and seed), and against the desktop's headless frame; the download
// compressed.
//   node bench/web_bench.mjs BUILD-DIR SITE-DIR
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { finisher, openTab, sleep, startChromium, which } from '../tests/web/devtools.mjs';

const [build = 'build', site = 'build-web/site'] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tetherorb-web-bench-'));
const children = [];
const finish = finisher(work, children);
const game = join(build, 'src/app/tetherorb');
const seed = '1', width = 720, height = 1280;

let compressed = 0;
for (const name of readdirSync(site)) compressed += gzipSync(readFileSync(join(site, name)), { level: 9 }).length;

const service = spawn(join(build, 'services/tetherorb-services'),
  ['--port', '0', '--data-dir', join(work, 'services'), '--web', site], { stdio: ['ignore', 'ignore', 'pipe'] });
children.push(service);
const address = await new Promise((resolve) => {
  let log = '';
  service.stderr.on('data', (c) => { log += c; const m = log.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/); if (m) resolve(m[1]); });
});
const { page, evaluate } = await openTab(startChromium(which('chromium'), work, children));
// The first draw call on a WebGL2 context; for each animation-frame callback once drawing began, the time
// since the one before (the frame a player sees) and the time the callback took (the game's own work).
await page('Page.enable');
await page('Page.addScriptToEvaluateOnNewDocument', { source: `
  window.__bench = { firstDraw: 0, periods: [], busy: [], last: 0 };
  for (const f of ['drawArrays', 'drawElements']) {
    const original = WebGL2RenderingContext.prototype[f];
    WebGL2RenderingContext.prototype[f] = function (...a) {
      if (!__bench.firstDraw) __bench.firstDraw = performance.now();
      return original.apply(this, a);
    };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now(); cb(t);
    if (!__bench.firstDraw) return;
    __bench.busy.push(performance.now() - start);
    if (__bench.last) __bench.periods.push(t - __bench.last);
    __bench.last = t;
  });` });
await page('Page.navigate', { url: `${address}/?autoplay&seed=${seed}&window=${width}x${height}` });
for (let i = 0; i < 1000; ++i) {
  const lines = (await evaluate('typeof Module === "object" ? Module.lines : []')) || [];
  if (lines.some((l) => /^run \d+: score /.test(l))) break;
  await sleep(250);
}
const b = await evaluate('JSON.parse(JSON.stringify(window.__bench || null))');
if (!b || b.periods.length === 0)
  await finish(1, 'the page set no figures: ' + JSON.stringify(await evaluate('typeof Module === "object" ? Module.lines.concat(Module.errorLines) : "no Module"')));
for (const child of children) try { process.kill(-child.pid, 'SIGKILL'); } catch { child.kill('SIGKILL'); }

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const p99 = (values) => [...values].sort((x, y) => x - y)[Math.min(values.length - 1, Math.floor(values.length * 0.99))];

// The desktop's frame that draws: --frame-stats in a window, under Xvfb unless a display is there.
const stats = ['--frame-stats', '--frames', '1000', '--autoplay', '--seed', seed, '--window', `${width}x${height}`,
  '--data-dir', join(work, 'desktop-window'), '--quiet'];
const windowed = process.env.DISPLAY
  ? execFileSync(game, stats, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
  : execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1080x1920x24', game, ...stats],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
const drawn = windowed.match(/median ([\d.]+) ms, 99th percentile ([\d.]+) ms/);
if (!drawn) await finish(1, `the desktop printed no frame stats:\n${windowed}`);

const frames = 2000;
const start = process.hrtime.bigint();
execFileSync(game, ['--headless', '--autoplay', '--seed', seed, '--frames', String(frames),
  '--data-dir', join(work, 'desktop'), '--quiet'], { stdio: 'ignore' });
const headlessMs = Number(process.hrtime.bigint() - start) / 1e6 / frames;

const browserMs = median(b.periods);
const desktopMs = Number(drawn[1]);
console.log(`first frame drawn: ${(b.firstDraw / 1000).toFixed(2)} s after the page opened`);
console.log(`frame in flight at ${width} x ${height}: browser median ${browserMs.toFixed(2)} ms (99th percentile ` +
  `${p99(b.periods).toFixed(2)} ms, ${b.periods.length} frames), desktop window median ${desktopMs.toFixed(2)} ms ` +
  `(99th percentile ${drawn[2]} ms): ratio ${(browserMs / desktopMs).toFixed(2)}`);
console.log(`the game's work in a browser frame: median ${median(b.busy).toFixed(2)} ms, mean ` +
  `${(b.busy.reduce((x, y) => x + y, 0) / b.busy.length).toFixed(2)} ms; desktop headless frame ` +
  `${headlessMs.toFixed(2)} ms (wall time over ${frames} frames): ratio ${(median(b.busy) / headlessMs).toFixed(1)}`);
console.log(`download compressed (gzip -9): ${(compressed / 1e6).toFixed(2)} MB`);
await finish(0);
