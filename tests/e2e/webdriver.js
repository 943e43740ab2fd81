// A small WebDriver client for WebKitWebDriver: enough to open the Hub's real window, run scripts in its
// page, find and click elements and move the window. Plain fetch to the driver's HTTP/JSON endpoints.
//
// Every request has a deadline, so a hung driver or browser fails the test instead of hanging it, and
// `stop()` always ends the driver together with the browser it started.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';
const DEFAULT_DEADLINE_MS = 30_000;

export class WebDriverError extends Error {
  constructor(error, message, status) {
    super(`${error}: ${message}`);
    this.name = 'WebDriverError';
    this.error = error;
    this.status = status;
  }
}

// The port a process listens on for TCP on 127.0.0.1, as the system tells it: the sockets among its open
// files matched against the kernel's table of listening ones. Undefined until it listens.
function listeningPort(pid) {
  let inodes;
  try {
    inodes = new Set(
      readdirSync(`/proc/${pid}/fd`)
        .map((fd) => {
          try {
            return /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1];
          } catch {
            return undefined; // closed meanwhile
          }
        })
        .filter(Boolean),
    );
  } catch {
    return undefined; // gone
  }
  const listen = '0A';
  for (const line of readFileSync(`/proc/${pid}/net/tcp`, 'utf8').split('\n').slice(1)) {
    const [, local, , state, , , , , , inode] = line.trim().split(/\s+/);
    if (state !== listen || !inodes.has(inode)) continue;
    const [address, port] = local.split(':');
    if (address === '0100007F') return parseInt(port, 16);
  }
  return undefined;
}

export class Driver {
  #child;
  #base;
  #log = [];
  #lineListeners = new Set();
  #exited;

  constructor(child) {
    this.#child = child;
    for (const stream of [child.stdout, child.stderr]) {
      stream.setEncoding('utf8');
      let partial = '';
      stream.on('data', (text) => {
        this.#log.push(text);
        if (this.#log.length > 200) this.#log.shift();
        const lines = (partial + text).split('\n');
        partial = lines.pop();
        for (const line of lines) for (const listener of this.#lineListeners) listener(line);
      });
    }
    this.#exited = once(child, 'exit');
  }

  // Calls `listener` with every whole line the driver and the browser it started write from now on; the
  // answer stops it.
  onLine(listener) {
    this.#lineListeners.add(listener);
    return () => this.#lineListeners.delete(listener);
  }

  // Starts WebKitWebDriver on a free local port with `env` (it passes it on to the browser it starts),
  // in a process group of its own so that `stop()` can end the browser with it.
  static async start({ binary = 'WebKitWebDriver', env = process.env, deadlineMs = 60_000 } = {}) {
    // Port 0: the driver takes a port the system gives it, which nobody else can hold meanwhile, and the
    // test learns it from the system once the driver listens.
    const child = spawn(binary, ['--port=0', '--host=local'], {
      env,
      detached: true,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const driver = new Driver(child);
    const failed = once(child, 'error').then(([error]) => {
      throw error;
    });
    failed.catch(() => {});
    const ready = (async () => {
      const until = Date.now() + deadlineMs;
      while (Date.now() < until) {
        if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited at start:\n${driver.log}`);
        const port = listeningPort(child.pid);
        if (port !== undefined) {
          driver.#base = `http://127.0.0.1:${port}`;
          const status = await driver.request('GET', '/status', undefined, deadlineMs);
          if (status.ready) return driver;
        }
        await sleep(20);
      }
      throw new Error(`WebKitWebDriver did not listen within ${deadlineMs} ms:\n${driver.log}`);
    })();
    try {
      return await Promise.race([ready, failed]);
    } catch (error) {
      await driver.stop();
      throw error;
    }
  }

  get log() {
    return this.#log.join('');
  }

  get pid() {
    return this.#child.pid;
  }

  async request(method, path, body, deadlineMs = DEFAULT_DEADLINE_MS) {
    const response = await fetch(this.#base + path, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(deadlineMs),
    });
    const text = await response.text();
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch {
      throw new WebDriverError('invalid response', `${method} ${path}: ${text.slice(0, 200)}`, response.status);
    }
    const { value } = parsed;
    if (!response.ok || (value && typeof value === 'object' && typeof value.error === 'string')) {
      throw new WebDriverError(value?.error ?? 'unknown error', value?.message ?? text, response.status);
    }
    return value;
  }

  async newSession(alwaysMatch, { deadlineMs = 60_000 } = {}) {
    const value = await this.request('POST', '/session', { capabilities: { alwaysMatch } }, deadlineMs);
    return new Session(this, value.sessionId, value.capabilities);
  }

  // Ends the driver and everything in its process group (the browser and its helper processes).
  // Safe to call more than once, and after the driver died on its own.
  async stop({ graceMs = 5_000 } = {}) {
    const child = this.#child;
    if (child.exitCode !== null || child.signalCode !== null || child.pid === undefined) return;
    const signalGroup = (signal) => {
      try {
        process.kill(-child.pid, signal);
      } catch {
        // the group is already gone
      }
    };
    signalGroup('SIGTERM');
    const ended = await Promise.race([this.#exited.then(() => true), sleep(graceMs).then(() => false)]);
    signalGroup('SIGKILL');
    if (!ended) await Promise.race([this.#exited, sleep(graceMs)]);
  }
}

export class Session {
  constructor(driver, id, capabilities) {
    this.driver = driver;
    this.id = id;
    this.capabilities = capabilities;
  }

  #call(method, path, body, deadlineMs) {
    return this.driver.request(method, `/session/${this.id}${path}`, body, deadlineMs);
  }

  // `script` is a function body; it sees its arguments as `arguments`.
  executeSync(script, args = []) {
    return this.#call('POST', '/execute/sync', { script, args });
  }

  // `script` is a function body whose last argument is the callback that finishes it.
  executeAsync(script, args = [], { deadlineMs = DEFAULT_DEADLINE_MS } = {}) {
    return this.#call('POST', '/execute/async', { script, args }, deadlineMs + 5_000);
  }

  // Runs `expression` (its value may be a promise) in the page and answers its result; a rejection
  // comes back as { rejected: <reason as text> }, so error texts can be compared exactly.
  evaluate(expression, args = [], options = {}) {
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => (${expression})).then(
        (value) => done({ value: value === undefined ? null : value }),
        (reason) => done({ rejected: typeof reason === 'string' ? reason : String(reason && reason.message || reason) }));`;
    return this.executeAsync(script, args, options).then((outcome) => {
      if ('rejected' in outcome) return { rejected: outcome.rejected };
      return outcome.value;
    });
  }

  setScriptTimeout(ms) {
    return this.#call('POST', '/timeouts', { script: ms });
  }

  async findElement(css) {
    const value = await this.#call('POST', '/element', { using: 'css selector', value: css });
    return value[ELEMENT_KEY];
  }

  async findElements(css) {
    const value = await this.#call('POST', '/elements', { using: 'css selector', value: css });
    return value.map((element) => element[ELEMENT_KEY]);
  }

  elementText(element) {
    return this.#call('GET', `/element/${element}/text`);
  }

  click(element) {
    return this.#call('POST', `/element/${element}/click`, {});
  }

  title() {
    return this.#call('GET', '/title');
  }

  url() {
    return this.#call('GET', '/url');
  }

  windowRect() {
    return this.#call('GET', '/window/rect');
  }

  setWindowRect(rect) {
    return this.#call('POST', '/window/rect', rect);
  }

  async delete({ deadlineMs = 10_000 } = {}) {
    await this.driver.request('DELETE', `/session/${this.id}`, undefined, deadlineMs);
  }
}

// Polls `probe` until it answers something truthy; fails after `deadlineMs`.
export async function waitFor(probe, { deadlineMs = 60_000, intervalMs = 100, what = 'the condition' } = {}) {
  const until = Date.now() + deadlineMs;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() >= until) throw new Error(`timed out after ${deadlineMs} ms waiting for ${what}`);
    await sleep(intervalMs);
  }
}
