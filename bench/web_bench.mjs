// The browser build against the desktop build on this machine: the time from the page opening (on
// loopback, from tetherorb-services --web) to the first frame drawn, the mean frame in flight during a
// seeded bot run in headless Chromium against the desktop's headless frame, and the download compressed.
//   node bench/web_bench.mjs BUILD-DIR SITE-DIR
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { startChromium } from '../tests/web/devtools.mjs';

const [build = 'build', site = 'build-web/site'] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tetherorb-web-bench-'));
const children = [];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let compressed = 0;
for (const name of readdirSync(site)) compressed += gzipSync(readFileSync(join(site, name)), { level: 9 }).length;

const service = spawn(join(build, 'services/tetherorb-services'),
  ['--port', '0', '--data-dir', join(work, 'services'), '--web', site], { stdio: ['ignore', 'ignore', 'pipe'] });
children.push(service);
const address = await new Promise((resolve) => {
  let log = '';
  service.stderr.on('data', (c) => { log += c; const m = log.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/); if (m) resolve(m[1]); });
});
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const send = startChromium(chromium, work, children);
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
const evaluate = async (expression) => (await page('Runtime.evaluate', { expression, returnByValue: true })).result.value;
// The first draw call on a WebGL2 context and the time each animation-frame callback takes.
await page('Page.enable');
await page('Page.addScriptToEvaluateOnNewDocument', { source: `
  window.__bench = { firstDraw: 0, frames: 0, busy: 0 };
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
    if (__bench.firstDraw) { __bench.frames++; __bench.busy += performance.now() - start; }
  });` });
await page('Page.navigate', { url: `${address}/?autoplay&seed=1` });
for (let i = 0; i < 1000; ++i) {
  const lines = (await evaluate('typeof Module === "object" ? Module.lines : []')) || [];
  if (lines.some((l) => /^run \d+: score /.test(l))) break;
  await sleep(250);
}
const b = await evaluate('JSON.parse(JSON.stringify(window.__bench || null))');
if (!b) throw new Error('the page set no figures: ' + JSON.stringify(await evaluate('typeof Module === "object" ? Module.lines.concat(Module.errorLines) : "no Module"')));
for (const c of children) c.kill('SIGKILL');

const frames = 2000;
const start = process.hrtime.bigint();
execFileSync(join(build, 'src/app/tetherorb'), ['--headless', '--autoplay', '--seed', '1', '--frames', String(frames),
  '--data-dir', join(work, 'desktop'), '--quiet'], { stdio: 'ignore' });
const desktopMs = Number(process.hrtime.bigint() - start) / 1e6 / frames;
const browserMs = b.busy / b.frames;
console.log(`first frame drawn: ${(b.firstDraw / 1000).toFixed(2)} s after the page opened`);
console.log(`frame in flight: browser ${browserMs.toFixed(2)} ms (${b.frames} frames), desktop headless ${desktopMs.toFixed(2)} ms: ratio ${(browserMs / desktopMs).toFixed(2)}`);
console.log(`download compressed (gzip -9): ${(compressed / 1e6).toFixed(2)} MB`);
setTimeout(() => { rmSync(work, { recursive: true, force: true }); process.exit(0); }, 500);
