// The stylesheets and scripts of the page shell meet only through names: custom properties,
// classes and attributes. A misspelt name fails silently in a browser, so it is caught here.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as collapse from './ribbon-collapse.js';
import * as menu from './context-menu.js';
import { SIZES } from './ribbon-fit.js';
import { APPS } from './formats.js';

const SHEETS = ['theme.css', 'chrome.css', 'ribbon.css', 'ribbon-collapse.css'];
const source = Object.fromEntries(SHEETS.map((name) => [
  name,
  readFileSync(new URL(`./${name}`, import.meta.url), 'utf8').replace(/\/\*[\s\S]*?\*\//g, ''),
]));
const all = Object.values(source).join('\n');

const matches = (text, pattern) => [...text.matchAll(pattern)].map((m) => m[1]);
const declared = new Set(matches(all, /(--[\w-]+)\s*:/g));
// Selectors and at-rule preludes: whatever stands before an opening brace.
const preludes = (text) => matches(text, /([^{};]+)\{/g).map((p) => p.trim());

test('every custom property a stylesheet reads is declared', () => {
  for (const name of SHEETS) {
    const undeclared = matches(source[name], /var\(\s*(--[\w-]+)/g).filter((p) => !declared.has(p));
    assert.deepEqual(undeclared, [], name);
  }
});

test('stylesheets keep to the uv prefix', () => {
  const selectors = preludes(all).filter((p) => !p.startsWith('@'));
  const classes = selectors.flatMap((s) => matches(s, /\.(-?[_a-zA-Z][\w-]*)/g));
  const attributes = selectors.flatMap((s) => matches(s, /\[([\w-]+)/g));
  assert.deepEqual(classes.filter((c) => !c.startsWith('uv-')), []);
  assert.deepEqual(attributes.filter((a) => !/^(data-uv-|aria-|hidden$)/.test(a)), []);
  assert.deepEqual([...declared].filter((p) => !p.startsWith('--uv-')), []);
});

test('the names the scripts set have rules in the stylesheets', () => {
  const cases = [
    { sheet: 'ribbon-collapse.css', selector: `.${collapse.TOGGLE_CLASS}` },
    { sheet: 'ribbon-collapse.css', selector: `.${collapse.GROUP_CLASS}[${collapse.COLLAPSED_ATTRIBUTE}]` },
    { sheet: 'ribbon-collapse.css', selector: `[${collapse.COLLAPSED_ATTRIBUTE}][${collapse.OPEN_ATTRIBUTE}]` },
    { sheet: 'chrome.css', selector: `.${menu.MENU_CLASS}` },
    { sheet: 'chrome.css', selector: `.${menu.ITEM_CLASS}` },
    { sheet: 'chrome.css', selector: `.${menu.SEPARATOR_CLASS}` },
    { sheet: 'chrome.css', selector: `.${menu.SHORTCUT_CLASS}` },
    ...SIZES.map((size) => ({ sheet: 'ribbon.css', selector: `[data-uv-size="${size}"]` })),
    ...Object.keys(APPS).map((slug) => ({ sheet: 'theme.css', selector: `[data-uv-app="${slug}"]` })),
  ];
  for (const { sheet, selector } of cases) {
    assert.ok(preludes(source[sheet]).some((p) => p.includes(selector)), `${sheet} styles ${selector}`);
  }
});

test('the collapsed width ribbon-collapse.js reads is set on the panel it measures', () => {
  const rule = /\.uv-ribbon-panel\s*\{([^}]*)\}/g;
  const bodies = matches(source['ribbon-collapse.css'], rule).join(';');
  const value = new RegExp(`${collapse.COLLAPSED_WIDTH_PROPERTY}\\s*:\\s*([\\d.]+)px`).exec(bodies);
  assert.ok(value && Number(value[1]) > 0, `${collapse.COLLAPSED_WIDTH_PROPERTY} in px`);
});
