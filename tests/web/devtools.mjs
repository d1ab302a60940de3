// Headless Chromium driven over its DevTools pipe (file descriptors 3 and 4), shared by the browser test
// and the browser benchmark.
import { spawn } from 'node:child_process';
import { join } from 'node:path';

// Chromium with its DevTools protocol on file descriptors 3 (in) and 4 (out), messages ended by NUL.
export function startChromium(chromium, work, children) {
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-pipe', `--user-data-dir=${join(work, 'profile')}`, '--window-size=540,960',
    '--no-first-run', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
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

