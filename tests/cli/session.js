// `hub-invoke --session` as a test drives it: one process, calls written one per line, answers matched to
// their calls by id as they come.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { join, resolve } from 'node:path';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
export const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');

export function startSession(env = {}) {
  const child = spawn(hubInvoke, ['--session'], { stdio: ['pipe', 'pipe', 'pipe'], env: { PATH: '/nonexistent', ...env } });
  const lines = [];
  const waiting = new Map();
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  createInterface({ input: child.stdout }).on('line', (line) => {
    lines.push(line);
    const { id } = JSON.parse(line);
    const settle = waiting.get(JSON.stringify(id));
    waiting.delete(JSON.stringify(id));
    settle?.(line);
  });
  const exited = once(child, 'exit');
  let next = 0;
  return {
    pid: child.pid,
    // Every line written so far, in the order written.
    lines,
    get stderr() {
      return stderr;
    },
    // Writes `text` as one line; resolves with the answer line carrying `id`.
    send(text, id) {
      const answer = new Promise((settle) => waiting.set(JSON.stringify(id), settle));
      child.stdin.write(`${text}\n`);
      return answer;
    },
    // Calls `command`; resolves with the parsed answer, {id, ok} or {id, error}.
    async call(command, args) {
      const id = ++next;
      const line = await this.send(JSON.stringify(args === undefined ? { id, command } : { id, command, args }), id);
      return JSON.parse(line);
    },
    // Ends the input; resolves with the exit status once the process is gone.
    async end() {
      child.stdin.end();
      const [code] = await exited;
      return code;
    },
    kill() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    },
  };
}
