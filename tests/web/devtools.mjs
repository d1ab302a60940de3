// Headless Chromium driven over its DevTools pipe (file descriptors 3 and 4), shared by the browser test
// and the browser benchmark.
import { spawn, execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';

// Chromium with its DevTools protocol on file descriptors 3 (in) and 4 (out), messages ended by NUL.
export function startChromium(chromium, work, children) {
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-pipe', `--user-data-dir=${join(work, 'profile')}`, '--window-size=540,960',
    '--no-first-run', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // Its own process group, so that its renderer and GPU processes go with it (finisher).
  const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'], detached: true });
  children.push(child);
  const pending = new Map();
  let nextId = 1;
  let buffer = '';
  child.stdio[4].on('data', (chunk) => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      const waiter = pending.get(message.id);
      if (!waiter) continue;
      pending.delete(message.id);
      if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
      else waiter.resolve(message.result);
    }
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  return send;
}


// The path of a program on PATH, or '' when there is none.
export function which(name) {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}

// A new tab of the browser: Page and Runtime calls on it, and the value of a script evaluated in it.
export async function openTab(send) {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  const evaluate = async (expression) =>
    (await page('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  return { page, evaluate };
}

// Ends the script with `code` once every child has exited (killed), then removes `work`, so that no child
// writes into it meanwhile. Never resolves: awaiting it ends the script there.
export function finisher(work, children) {
  return (code, text) => {
    if (text) console.log(text);
    let running = children.filter((child) => child.exitCode === null && child.signalCode === null);
    const done = () => {
      try {
        rmSync(work, { recursive: true, force: true, maxRetries: 10 });
      } catch (e) {
        console.log(`(${work} is left: ${e.message})`);
      }
      process.exit(code);
    };
    if (running.length === 0) done();
    for (const child of running) {
      child.on('exit', () => {
        running = running.filter((c) => c !== child);
        if (running.length === 0) done();
      });
      try {
        process.kill(-child.pid, 'SIGKILL'); // a detached child: its whole process group
      } catch {
        child.kill('SIGKILL');
      }
    }
    return new Promise(() => {});
  };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
