// Serves the page folder over local HTTP and drives it in Debian's Chromium through playwright-core.
//
//   import { startPageServer, launchChromium, openPage } from './harness.mjs';
//   const server = await startPageServer();        // { url, close() }  -- url ends with "/"
//   const browser = await launchChromium();
//   const page = await openPage(browser, server, { width: 1580, height: 980, initScript, path: 'index.html' });
//   or, in a test file: const chromium = useChromium();  ... openPage(chromium.browser, chromium.server, ...)
//
// The page's scripts are served as the build packs them, with the build's site written in (build.mjs).
// `initScript` (a function or a script text) runs before any page script, so a test can install a scripted
// native side (app-host.mjs), fixed local storage or a controlled clock. Each openPage gets a fresh
// browser context, so local storage never leaks between cases.

import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

import { buildDir, packedScript } from './build.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repositoryRoot = path.resolve(here, '..', '..');
export const pageRoot = path.join(repositoryRoot, 'src');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
};

// A static server over `root`; tests may add extra routes (for fixture pages) through `extraFiles`,
// a map from URL path ("/fixture.html") to { type, body }.
export async function startPageServer({ root = pageRoot, extraFiles = {} } = {}) {
  const server = createServer(async (request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const extra = extraFiles[urlPath];
    if (extra) {
      response.writeHead(200, { 'content-type': extra.type, 'cache-control': 'no-store' });
      response.end(extra.body);
      return;
    }
    const relative = urlPath === '/' ? 'index.html' : urlPath.slice(1);
    const file = path.resolve(root, relative);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = file.endsWith('.js') ? packedScript(await readFile(file, 'utf8')) : await readFile(file);
      const type = contentTypes[path.extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// One page server and one Chromium for the calling file or describe block: started before its tests,
// stopped after them. Read `.server` and `.browser` inside the tests.
export function useChromium(serverOptions) {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await startPageServer(serverOptions);
    session.browser = await launchChromium();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

export function chromiumPath() {
  const candidates = [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  const found = candidates.find((candidate) => candidate && existsSync(candidate));
  if (!found) throw new Error('Chromium is missing; run tools/install-deps.sh');
  return found;
}

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
}

export async function openPage(browser, server, { width = 1580, height = 980, initScript, path: pagePath = 'index.html', waitForScripts = true } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error));
  await page.goto(new URL(pagePath, server.url).href);
  if (waitForScripts) {
    await page.waitForFunction(() => document.documentElement.dataset.scriptsRan === 'true', null, { timeout: 10000 });
  }
  return page;
}

// Where tests put screenshots and other things a person may want to look at afterwards.
export function outputFolder(name) {
  const folder = path.join(buildDir, 'page-tests', name);
  mkdirSync(folder, { recursive: true });
  return folder;
}
