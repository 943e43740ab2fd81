// What the page tests take from the build (HUB_BUILD_DIR, by default build/), so that the page runs here
// as the Hub serves it:
//   configuredSite()   the suite's web site the build was configured with (ULVANOR_SITE), which the build
//                      writes into the page's scripts in place of `sitePlaceholder` as it packs them
//   pageApiScript(key) the script the shell injects before any page script: the shell's own page API
//                      (hub/src/shell/gtk/page_api.js) called with `key` and the build's grant to the page

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repositoryRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = path.resolve(repositoryRoot, process.env.HUB_BUILD_DIR ?? 'build');
export const sitePlaceholder = '@ULVANOR_SITE@';
export const pageApiFile = path.join(repositoryRoot, 'hub', 'src', 'shell', 'gtk', 'page_api.js');

const once = (make) => {
  let made;
  return () => (made ??= make());
};

export const configuredSite = once(() => {
  const cacheFile = path.join(buildDir, 'CMakeCache.txt');
  let cache;
  try {
    cache = readFileSync(cacheFile, 'utf8');
  } catch {
    throw new Error(`the page tests need a configured build in ${buildDir} (set HUB_BUILD_DIR)`);
  }
  const site = /^ULVANOR_SITE:STRING=(.*)$/m.exec(cache)?.[1];
  if (!site) throw new Error(`${cacheFile} names no ULVANOR_SITE`);
  return site;
});

// The commands granted to the page's window, as hub-invoke reads them from the real command table.
const pageGrant = once(() => {
  const hubInvoke = path.join(buildDir, 'tools', 'hub-invoke', 'hub-invoke');
  return JSON.parse(execFileSync(hubInvoke, ['--page-grant'], { encoding: 'utf8' }));
});

// Assembled as the shell assembles it (shell/gtk/injected_script.cpp).
export function pageApiScript(key) {
  return `(${readFileSync(pageApiFile, 'utf8')}\n)(${JSON.stringify(key)}, ${JSON.stringify(pageGrant())});`;
}

// A page script as the build packs it.
export function packedScript(text) {
  return text.replaceAll(sitePlaceholder, configuredSite());
}
