// Runs the browser build in headless Chromium against tetherorb-services --web on 127.0.0.1: the page
// loads, the game starts, the bot plays a seeded run to its end and its run line is the desktop build's for
// the same seed and screen against a service of the same options, the run's score
// reaches the service's board (read from its SQLite file), and a reload of the page in the same profile
// reads back the saved state the run wrote to IndexedDB (the best score among it). Chromium is
// driven over its DevTools pipe, so nothing but Node and Chromium is needed.
// Exit 77 (a skip, one line) when Chromium or the built files are not there.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { finisher, openTab, sleep, startChromium, which } from './devtools.mjs';
import { readPng } from './png.mjs';

const site = process.env.TETHERORB_WEB_SITE || '';
const services = process.env.TETHERORB_SERVICES || '';
const game = process.env.TETHERORB_GAME || '';
const probesFile = process.env.TETHERORB_SCREENSHOT_PROBES || '';

const chromium = which('chromium') || which('chromium-browser');
const sqlite = which('sqlite3');
if (!chromium || !sqlite || !existsSync(join(site, 'tetherorb.wasm')) || !existsSync(services) || !existsSync(game)) {
  const missing = !chromium ? 'no chromium on PATH' : !sqlite ? 'no sqlite3 on PATH' : !existsSync(services) ? 'no tetherorb-services'
    : !existsSync(game) ? 'no tetherorb'
    : `no browser build in ${site} (bash scripts/web.sh builds it)`;
  console.log(`skipped: ${missing}`);
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), 'tetherorb-browser-'));
const children = [];
const finish = finisher(work, children);
process.on('uncaughtException', (e) => finish(1, `FAIL: ${e.stack || e}`));

// A service on an ephemeral port, its storage in work/NAME; it prints the address it listens on.
function startService(name) {
  return new Promise((resolve, reject) => {
    const child = spawn(services, ['--port', '0', '--data-dir', join(work, name), '--web', site],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    children.push(child);
    let log = '';
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const m = log.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`tetherorb-services ended (${code}): ${log}`)));
  });
}

// The desktop build's frame of the same seed, drawn on its fixed clock (--screenshot): the frame the
// browser's fixed step must show too.
const known = JSON.parse(readFileSync(probesFile, 'utf8'));
const size = `${known.width}x${known.height}`;
const desktopShot = join(work, 'desktop.png');
const offscreen = Object.fromEntries(Object.entries(process.env)
  .filter(([k]) => !['DISPLAY', 'WAYLAND_DISPLAY', 'SDL_VIDEODRIVER'].includes(k)));
execFileSync(game, ['--screenshot', desktopShot, '--frames', String(known.frames), '--window', size, '--autoplay',
  '--seed', String(known.seed), '--quiet', '--data-dir', join(work, 'desktop-shot')],
  { env: { ...offscreen, LP_NUM_THREADS: '2' }, stdio: 'ignore' });

const address = await startService('services');
const { page, evaluate } = await openTab(startChromium(chromium, work, children));

// The browser's clock steps as the desktop's does, so the same seed plays the same run; frame N is kept.
await page('Page.navigate', { url: `${address}/?autoplay&seed=${known.seed}&fixedstep&shot=${known.frames}&window=${size}` });
// Polled, not timed: the loop ends on what the page shows, and the ctest time-out bounds a page that hangs.
let lines = [];
for (let polls = 0; polls < 3000; ++polls) {
  lines = (await evaluate('typeof Module === "object" ? Module.lines : []')) || [];
  if (lines.some((line) => /^run \d+: score /.test(line))) break;
  await sleep(250);
}
const started = await evaluate('typeof Module === "object" && Module.calledRun === true');
const errors = (await evaluate('typeof Module === "object" ? Module.errorLines : []')) || [];
lines = lines.concat(errors.map((line) => `(stderr) ${line}`));
if (!started) await finish(1, `FAIL: the game did not start; it printed:\n${lines.join('\n')}`);
const run = lines.find((line) => /^run \d+: score /.test(line));
if (!run) await finish(1, `FAIL: no run ended; the game printed:\n${lines.join('\n')}`);
// The desktop build's run of the same seed on the same screen, drawn on its fixed clock as the browser's
// fixed step is, against a service of its own with the browser's options and the settings the page gives
// the game, for as many frames as the browser had drawn when its run line was seen: its first run line is
// the one the browser printed.
const framesDrawn = await evaluate('Module.framesDrawn');
const desktopAddress = await startService('desktop-services');
const desktopSettings = join(work, 'desktop-settings.json');
writeFileSync(desktopSettings, JSON.stringify({ StatisticsServiceUrl: desktopAddress,
  AdConfigServiceUrl: desktopAddress, PictureServiceUrl: desktopAddress, TalkingDataChannel: 'web' }));
const desktopLines = execFileSync(game, ['--screenshot', join(work, 'desktop-run.png'), '--frames', String(framesDrawn),
  '--window', size, '--autoplay', '--seed', String(known.seed), '--quiet', '--data-dir', join(work, 'desktop-run'),
  '--settings', desktopSettings], { env: { ...offscreen, LP_NUM_THREADS: '2' }, encoding: 'utf8',
  stdio: ['ignore', 'pipe', 'ignore'] });
const desktopLine = desktopLines.split('\n').find((line) => /^run \d+: score /.test(line));
if (!desktopLine)
  await finish(1, `FAIL: the browser's run of seed ${known.seed} ended within ${framesDrawn} frames (${run}), ` +
    'the desktop\'s ended none in as many');
if (run !== desktopLine)
  await finish(1, `FAIL: the browser's run line differs from the desktop's for seed ${known.seed}:\n` +
    `  browser: ${run}\n  desktop: ${desktopLine}`);
const cents = Math.round(100 * Number(run.match(/score (\d+\.\d+)/)[1]));
// Frame N in the browser: the known pixels, and the desktop's picture of the same frame but for rounding
// (the browser draws on its software WebGL, the desktop on Mesa).
const shot = await evaluate('Module.shot || ""');
if (!shot.startsWith('data:image/png;base64,')) await finish(1, `FAIL: the page kept no frame ${known.frames}`);
const browserFrame = readPng(Buffer.from(shot.slice(shot.indexOf(',') + 1), 'base64'));
const desktopFrame = readPng(readFileSync(desktopShot));
// TETHERORB_WEB_SHOT_DIR keeps both frames for a look.
if (process.env.TETHERORB_WEB_SHOT_DIR) {
  writeFileSync(join(process.env.TETHERORB_WEB_SHOT_DIR, 'browser-frame.png'), Buffer.from(shot.slice(shot.indexOf(',') + 1), 'base64'));
  writeFileSync(join(process.env.TETHERORB_WEB_SHOT_DIR, 'desktop-frame.png'), readFileSync(desktopShot));
}
if (browserFrame.width !== known.width || browserFrame.height !== known.height)
  await finish(1, `FAIL: the browser's frame is ${browserFrame.width} x ${browserFrame.height}, not ${size}`);
const off = [];
for (const p of known.probes) {
  const at = (p.y * browserFrame.width + p.x) * 4;
  const got = [...browserFrame.rgba.subarray(at, at + 3)];
  if (got.some((v, c) => Math.abs(v - p.rgb[c]) > known.tolerance)) off.push(`${p.what}: ${got} instead of ${p.rgb}`);
}
if (off.length) await finish(1, `FAIL: the browser's frame ${known.frames} misses known pixels:\n${off.join('\n')}`);
// Pixels by their largest channel difference from the desktop's: the browser's software WebGL and the
// desktop's Mesa round blending and filtering a little differently, a different frame differs everywhere.
const buckets = [[0, 0], [1, 2], [3, 4], [5, 16], [17, 64], [65, 255]].map(([low, high]) => ({ low, high, n: 0 }));
let differing = 0;
for (let i = 0; i < browserFrame.rgba.length; i += 4) {
  let most = 0;
  for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(browserFrame.rgba[i + c] - desktopFrame.rgba[i + c]));
  buckets.find((b) => most <= b.high).n++;
  if (most > known.tolerance) ++differing;
}
const pixels = browserFrame.width * browserFrame.height;
const spread = buckets.map((b) => `${b.low === b.high ? b.low : `${b.low}-${b.high}`}: ${b.n}`).join(', ');
const frameNote = `frame ${known.frames} against the desktop's: ${differing} of ${pixels} pixels differ by more than ` +
  `${known.tolerance} (pixels by their largest channel difference: ${spread})`;
if (differing > pixels / 100) await finish(1, `FAIL: ${frameNote}`);

// Reads one value from a SQLite file with the sqlite3 shell (read-only; the service may still be writing).
function query(file, sql) {
  try {
    return execFileSync(sqlite, ['-readonly', file, sql], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}

// The score goes out after the run ends: polled until the service's board holds it.
const boardFile = join(work, 'services', 'services.db');
const bestOnBoard = () => query(boardFile, 'SELECT MAX(best_cents) FROM players');
let board = '';
for (let polls = 0; polls < 400 && board !== String(cents); ++polls) {
  board = bestOnBoard();
  if (board !== String(cents)) await sleep(250);
}
if (board !== String(cents)) await finish(1, `FAIL: the service's best is "${board}", the run scored ${cents} hundredths`);

// The saved state: the page writes the store back to IndexedDB every second; wait for two write-backs that
// began after the run ended, so one holds what the run committed.
const savedFiles = `(() => { const dir = '/saved/Tetherorb/'; const out = {};
  for (const name of ['prefs.db', 'prefs.db-wal']) {
    try { out[name] = Array.from(Module.FS.readFile(dir + name)); } catch { out[name] = null; }
  }
  return out; })()`;
const savedAtRunEnd = (await evaluate('Module.saved || 0')) || 0;
for (let polls = 0; polls < 400 && ((await evaluate('Module.saved || 0')) || 0) < savedAtRunEnd + 2; ++polls)
  await sleep(250);
const before = await evaluate(savedFiles);
if (!before['prefs.db']) await finish(1, 'FAIL: the game wrote no prefs.db into /saved/Tetherorb');

// The same profile, the page opened again without the bot: the store comes back from IndexedDB.
await page('Page.navigate', { url: `${address}/?seed=${known.seed}` });
let after = null;
for (let polls = 0; polls < 400; ++polls) {
  if (await evaluate('typeof Module === "object" && Module.calledRun === true')) {
    after = await evaluate(savedFiles);
    break;
  }
  await sleep(250);
}
if (!after) await finish(1, 'FAIL: the reloaded page did not start the game');
const restored = join(work, 'restored');
mkdirSync(restored);
for (const [name, bytes] of Object.entries(after))
  if (bytes) writeFileSync(join(restored, name), Buffer.from(bytes));
const savedBest = query(join(restored, 'prefs.db'), "SELECT value FROM prefs WHERE key = 'OrbitraBaseGold111'");
if (savedBest === '' || Math.round(100 * Number(savedBest)) !== cents)
  await finish(1, `FAIL: after a reload the saved best score is "${savedBest}", the run scored ${cents} hundredths`);
await finish(0, `the browser build played: ${run}; the board and the reloaded page hold ${cents / 100}; ${frameNote}`);
