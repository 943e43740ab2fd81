import { test } from 'node:test';
import assert from 'node:assert/strict';
import { anchorForEvent, nextItemIndex, placeMenu } from './context-menu.js';

const point = (x, y) => ({ left: x, right: x, top: y, bottom: y });
const viewport = { width: 800, height: 600 };
const menu = { width: 200, height: 300 };

test('placeMenu keeps the menu inside the viewport', () => {
  const cases = [
    { name: 'room to the right and below', anchor: point(100, 100), at: { left: 100, top: 100 } },
    { name: 'flips left at the right edge', anchor: point(700, 100), at: { left: 500, top: 100 } },
    { name: 'flips up at the bottom edge', anchor: point(100, 500), at: { left: 100, top: 200 } },
    { name: 'fits exactly up to the margin', anchor: point(596, 296), at: { left: 596, top: 296 } },
    {
      name: 'below a button, right-aligned with it at the edge',
      anchor: { left: 650, right: 750, top: 20, bottom: 50 },
      at: { left: 550, top: 50 },
    },
    {
      name: 'above a button at the bottom',
      anchor: { left: 10, right: 90, top: 560, bottom: 590 },
      at: { left: 10, top: 260 },
    },
  ];
  for (const { name, anchor, at } of cases) {
    assert.deepEqual(placeMenu(anchor, menu, viewport), { ...at, maxHeight: null }, name);
  }
});

test('placeMenu pushes a menu that fits neither side inside, and scrolls one too tall', () => {
  const cases = [
    { name: 'neither side fits', anchor: point(200, 50), size: { width: 300, height: 100 }, view: { width: 400, height: 400 }, out: { left: 96, top: 50, maxHeight: null } },
    { name: 'wider than the viewport', anchor: point(300, 10), size: { width: 900, height: 100 }, view: viewport, out: { left: 4, top: 10, maxHeight: null } },
    { name: 'taller than the viewport', anchor: point(300, 300), size: { width: 200, height: 1000 }, view: viewport, out: { left: 300, top: 4, maxHeight: 592 } },
  ];
  for (const { name, anchor, size, view, out } of cases) assert.deepEqual(placeMenu(anchor, size, view), out, name);
});

test('nextItemIndex moves through the items that can be chosen and wraps', () => {
  const items = [{}, { disabled: true }, { separator: true }, {}, {}];
  const cases = [
    { current: -1, key: 'ArrowDown', next: 0 },
    { current: -1, key: 'ArrowUp', next: 4 },
    { current: 0, key: 'ArrowDown', next: 3 },
    { current: 4, key: 'ArrowDown', next: 0 },
    { current: 0, key: 'ArrowUp', next: 4 },
    { current: 3, key: 'Home', next: 0 },
    { current: 0, key: 'End', next: 4 },
    { current: 3, key: 'x', next: 3 },
  ];
  for (const { current, key, next } of cases) {
    assert.equal(nextItemIndex(items, current, key), next, `${key} from ${current}`);
  }
  assert.equal(nextItemIndex([{ disabled: true }, { separator: true }], -1, 'ArrowDown'), -1);
});

test('anchorForEvent uses the pointer, or the focused element for keyboard-opened menus', () => {
  const box = { left: 5, right: 50, top: 6, bottom: 20 };
  const target = { getBoundingClientRect: () => box };
  assert.deepEqual(anchorForEvent({ clientX: 30, clientY: 40, target }), point(30, 40));
  assert.equal(anchorForEvent({ clientX: 0, clientY: 0, target }), box);
});
