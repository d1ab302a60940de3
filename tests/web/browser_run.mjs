// Runs the browser build in headless Chromium against tetherorb-services --web on 127.0.0.1: the page
// loads, the game starts, the bot plays a seeded run to its end and the run line comes out, the run's score
// reaches the service's board (read from its SQLite file), and a reload of the page in the same profile
// reads back the saved state the run wrote to IndexedDB (the best score among it). Chromium is
// driven over its DevTools pipe, so nothing but Node and Chromium is needed.
// Exit 77 (a skip, one line) when Chromium or the built files are not there.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startChromium } from './devtools.mjs';

const site = process.env.TETHERORB_WEB_SITE || '';
const services = process.env.TETHERORB_SERVICES || '';

function which(name) {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}
const chromium = which('chromium') || which('chromium-browser');
const sqlite = which('sqlite3');
if (!chromium || !sqlite || !existsSync(join(site, 'tetherorb.wasm')) || !existsSync(services)) {
  const missing = !chromium ? 'no chromium on PATH' : !sqlite ? 'no sqlite3 on PATH' : !existsSync(services) ? 'no tetherorb-services'
    : `no browser build in ${site} (bash scripts/web.sh builds it)`;
  console.log(`skipped: ${missing}`);
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), 'tetherorb-browser-'));
const children = [];
// Never resolves: awaiting it ends the script here.
function finish(code, text) {
  if (text) console.log(text);
  // The folder goes once every child has exited, so that none writes into it meanwhile.
  let running = children.filter((child) => child.exitCode === null && child.signalCode === null);
  const done = () => {
    rmSync(work, { recursive: true, force: true, maxRetries: 5 });
    process.exit(code);
  };
  if (running.length === 0) done();
  for (const child of running) {
    child.on('exit', () => {
      running = running.filter((c) => c !== child);
      if (running.length === 0) done();
    });
    child.kill('SIGKILL');
  }
  return new Promise(() => {});
}
process.on('uncaughtException', (e) => finish(1, `FAIL: ${e.stack || e}`));

// The service, on an ephemeral port; it prints the address it listens on.
function startService() {
  return new Promise((resolve, reject) => {
    const child = spawn(services, ['--port', '0', '--data-dir', join(work, 'services'), '--web', site],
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const address = await startService();
const send = startChromium(chromium, work, children);
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
const evaluate = async (expression) =>
  (await page('Runtime.evaluate', { expression, returnByValue: true })).result.value;

await page('Page.navigate', { url: `${address}/?autoplay&seed=1` });
// Polled, not timed: the loop ends on what the page shows, and the ctest time-out bounds a page that hangs.
let lines = [];
for (let polls = 0; polls < 1000; ++polls) {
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
const cents = Math.round(100 * Number(run.match(/score (\d+\.\d+)/)[1]));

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
await page('Page.navigate', { url: `${address}/?seed=1` });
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
await finish(0, `the browser build played: ${run}; the board and the reloaded page hold ${cents / 100}`);
