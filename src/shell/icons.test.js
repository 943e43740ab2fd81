import { test } from 'node:test';
import assert from 'node:assert/strict';
import { iconGlyph, iconNames, ICONS, iconSvg, MISSING } from './icons.js';

// Absolute and relative commands with their numeric arguments; a path that breaks this
// grammar is dropped by the browser from the first bad token on.
const COMMAND_ARITY = { M: 2, L: 2, H: 1, V: 1, C: 6, S: 4, Q: 4, T: 2, A: 7, Z: 0 };

function checkPath(d) {
  const tokens = d.match(/[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)/g) ?? [];
  assert.equal(tokens.join(''), d.replace(/[\s,]+/g, ''), 'only commands and numbers');
  assert.equal(tokens[0], 'M', 'starts with a move');
  let arity = 0;
  let count = 0;
  for (const token of tokens) {
    if (/[A-Za-z]/.test(token)) {
      assert.ok(token.toUpperCase() in COMMAND_ARITY, `unknown command ${token}`);
      assert.ok(arity === 0 ? count === 0 : count > 0 && count % arity === 0, `arguments before ${token}`);
      arity = COMMAND_ARITY[token.toUpperCase()];
      count = 0;
    } else {
      count += 1;
    }
  }
  assert.ok(arity === 0 ? count === 0 : count > 0 && count % arity === 0, 'arguments at the end');
}

test('every icon has a kebab-case name, a glyph and a well-formed path', () => {
  for (const [name, { glyph, path }] of [...Object.entries(ICONS), ['missing', MISSING]]) {
    assert.match(name, /^[a-z]+(-[a-z]+)*$/);
    assert.equal([...glyph].length, 1, `${name} glyph is one character`);
    checkPath(path);
  }
});

test('iconSvg draws the named icon, and a visible placeholder for unknown names', () => {
  const cases = [
    { name: 'bold', path: ICONS.bold.path },
    { name: 'chevron-down', path: ICONS['chevron-down'].path },
    { name: 'no-such-icon', path: MISSING.path },
    { name: 'toString', path: MISSING.path }, // inherited names are not icons
  ];
  for (const { name, path } of cases) {
    assert.ok(iconSvg(name).includes(`<path d="${path}"/>`), name);
  }
  assert.equal(iconGlyph('undo'), '↶');
  assert.equal(iconGlyph('constructor'), MISSING.glyph);
  assert.ok(iconNames().includes('more'));
});

test('a titled icon is announced, an untitled one is hidden, and both are escaped', () => {
  const titled = iconSvg('link', { title: `Link "<a>" & co's`, size: 24 });
  assert.match(titled, /role="img" aria-label="Link &quot;&lt;a&gt;&quot; &amp; co&#39;s"/);
  assert.match(titled, /<title>Link &quot;&lt;a&gt;&quot; &amp; co&#39;s<\/title>/);
  assert.match(titled, /width="24" height="24"/);

  const plain = iconSvg('"><script>', { size: -3 });
  assert.match(plain, /aria-hidden="true"/);
  assert.match(plain, /data-uv-icon="&quot;&gt;&lt;script&gt;"/);
  assert.match(plain, /width="16" height="16"/);
  assert.doesNotMatch(plain, /<script/);
});
