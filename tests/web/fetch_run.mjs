// The browser build's HTTP backend (the browser's fetch) in headless Chromium, against a server this script
// starts on 127.0.0.1, reported as the desktop's libcurl backend reports the same cases: a request that is
// never answered ends at its time-out (status 0, "timed out"), an answer over the cap ends as
// "answer larger than N bytes" (status 0, no body) whether its length is declared or it streams on, an answer
// of exactly the cap arrives whole, an abort is final at once ("aborted") and a transfer aborted, let go of
// or shut down really ends its request (the server sees the connection close). The page is
// tests/web/fetch/FetchCheck.cpp, built by scripts/web.sh.
// Exit 77 (a skip, one line) when Chromium or the built check is not there.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { finisher, openTab, sleep, startChromium, which } from './devtools.mjs';

const built = process.env.TETHERORB_WEB_FETCH_CHECK || '';
const chromium = which('chromium') || which('chromium-browser');
if (!chromium || !existsSync(join(built, 'tetherorb-fetch-check.wasm'))) {
  console.log(`skipped: ${!chromium ? 'no chromium on PATH' : `no fetch check in ${built} (bash scripts/web.sh builds it)`}`);
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), 'tetherorb-fetch-'));
const children = [];
const finish = finisher(work, children);
process.on('uncaughtException', (e) => finish(1, `FAIL: ${e.stack || e}`));

const cap = 64 * 1024;
const held = new Set(); // the held requests that arrived
const closed = new Set(); // the requests whose connection closed before an answer
let streamedClosed = false;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((req, res) => {
  // The check runs threads: its page must be cross-origin isolated.
  res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
  res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
  const path = new URL(req.url, 'http://x').pathname;
  const hold = path.match(/^\/hold\/(\w+)$/);
  if (hold) {
    held.add(hold[1]);
    res.on('close', () => closed.add(hold[1]));
    return; // never answered
  }
  if (path === '/declared') {
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': cap + 1 });
    res.end('x'.repeat(cap + 1));
    return;
  }
  if (path === '/streamed') {
    // Chunked, with no end: 64 times the cap, then held open, so that only the client can end it.
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    const chunk = 'y'.repeat(16 * 1024);
    let left = 64 * cap / chunk.length;
    const more = () => { while (left > 0 && res.write(chunk)) --left; };
    res.on('drain', more);
    res.on('close', () => { streamedClosed = true; });
    more();
    return;
  }
  if (path === '/fits') {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end('z'.repeat(cap));
    return;
  }
  const file = join(built, path === '/' ? 'index.html' : path.slice(1));
  if (!/^\/[\w.-]*$/.test(path) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}`;

const { page, evaluate } = await openTab(startChromium(chromium, work, children));
// Every request the page makes stays reachable, so that only the backend ending it, never a garbage
// collection of a request nobody holds, closes its connection.
await page('Page.enable');
await page('Page.addScriptToEvaluateOnNewDocument', { source: `
  window.requestsMade = [];
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (...args) { requestsMade.push(this); return open.apply(this, args); };` });
await page('Page.navigate', { url: `${address}/` });
const printed = async () => {
  const lines = (await evaluate('typeof Module === "object" ? Module.lines.concat(Module.errorLines) : []')) || [];
  return lines;
};

// Polled, not timed: each wait ends on what the server or the page shows; the ctest time-out bounds a hang.
const heldFirst = ['abort', 'dropped', 'shutdown'];
for (let polls = 0; polls < 400 && !heldFirst.every((name) => held.has(name)); ++polls) await sleep(100);
if (!heldFirst.every((name) => held.has(name)))
  await finish(1, `FAIL: the server holds only ${[...held].join(', ')}; the page printed:\n${(await printed()).join('\n')}`);
await evaluate('Module.proceed = true');
let lines = [];
for (let polls = 0; polls < 400 && !lines.includes('checked'); ++polls) {
  lines = await printed();
  if (!lines.includes('checked')) await sleep(100);
}
if (!lines.includes('checked')) await finish(1, `FAIL: the check did not end; it printed:\n${lines.join('\n')}`);
const results = new Map(lines.filter((line) => line.startsWith('{')).map((line) => {
  const r = JSON.parse(line);
  return [r.name, r];
}));

const aborted = { done: true, aborted: true, status: 0, error: 'aborted', bodyBytes: 0 };
const tooLarge = { done: true, aborted: false, status: 0, error: `answer larger than ${cap} bytes`, bodyBytes: 0 };
const expected = {
  timeout: { done: true, aborted: false, status: 0, bodyBytes: 0 },
  declared: tooLarge,
  streamed: tooLarge,
  fits: { done: true, aborted: false, status: 200, error: '', bodyBytes: cap, bodyFirst: 'z' },
  'abort at once': aborted,
  abort: aborted,
  'shutdown at once': aborted,
  shutdown: aborted,
  late: aborted,
};
const faults = [];
for (const [name, want] of Object.entries(expected)) {
  const got = results.get(name);
  if (!got) {
    faults.push(`${name}: no result`);
    continue;
  }
  for (const [field, value] of Object.entries(want))
    if (got[field] !== value) faults.push(`${name}: ${field} is ${JSON.stringify(got[field])}, not ${JSON.stringify(value)}`);
}
const timeout = results.get('timeout');
if (timeout && !/timed out/.test(timeout.error)) faults.push(`timeout: the error "${timeout.error}" does not say it timed out`);

// The requests that were ended must be gone from the wire: the browser closes their connections.
const mustClose = ['abort', 'dropped', 'shutdown'];
for (let polls = 0; polls < 400 && !(mustClose.every((n) => closed.has(n)) && streamedClosed); ++polls) await sleep(100);
for (const name of mustClose) if (!closed.has(name)) faults.push(`${name}: the request is still open on the server`);
if (!streamedClosed) faults.push('streamed: the browser still reads the endless answer past the cap');
if (held.has('late')) faults.push('late: a request started after the shutdown reached the server');
// A page whose backend wrote into freed memory may hang: a minute without an answer is a fault.
const answer = await Promise.race([evaluate('Module.lines.length'), sleep(60000).then(() => 'none')]);
if (answer === 'none') faults.push('the page no longer answers');
else if (answer !== lines.length) faults.push('the page printed more after "checked"');

server.closeAllConnections?.();
server.close();
if (faults.length) await finish(1, `FAIL:\n${faults.join('\n')}\nthe page printed:\n${lines.join('\n')}`);
await finish(0, 'the fetch backend times out, caps, aborts and shuts down as the desktop backend does');
