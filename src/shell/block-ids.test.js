import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assignBlockIds, isBlockId, newBlockId, parseBlockId } from './block-ids.js';

// Each call gives the next byte pattern from the list, repeated to the length asked for.
const randomFrom = (...fills) => (count) => new Uint8Array(count).fill(fills.shift());

test('newBlockId spells the low five bits of each random byte', () => {
  const cases = [
    { fill: 0, id: 'b-000000000000' },
    { fill: 31, id: 'b-zzzzzzzzzzzz' },
    { fill: 0xe1, id: 'b-111111111111' }, // high bits are dropped
    { fill: 18, id: 'b-jjjjjjjjjjjj' }, // i is not in the alphabet
  ];
  for (const { fill, id } of cases) assert.equal(newBlockId(randomFrom(fill)), id);
  assert.throws(() => newBlockId(() => new Uint8Array(3)), TypeError);
});

test('random identifiers are canonical and distinct', () => {
  const ids = Array.from({ length: 200 }, () => newBlockId());
  assert.ok(ids.every(isBlockId));
  assert.equal(new Set(ids).size, ids.length);
});

test('parseBlockId folds what people paste into the canonical form', () => {
  const cases = [
    { text: 'b-0123456789ab', id: 'b-0123456789ab' },
    { text: '#b-0123456789ab', id: 'b-0123456789ab' },
    { text: '  B-0123456789AB\n', id: 'b-0123456789ab' },
    { text: 'b-oilOIL456789', id: 'b-011011456789' },
    { text: 'b-0123456789a', id: null }, // one short
    { text: 'b-0123456789abc', id: null },
    { text: 'b-0123456789au', id: null }, // u is left out of base32
    { text: 'x-0123456789ab', id: null },
    { text: 'b_0123456789ab', id: null },
    { text: '', id: null },
    { text: undefined, id: null },
  ];
  for (const { text, id } of cases) assert.equal(parseBlockId(text), id, JSON.stringify(text));
});

test('isBlockId accepts only the canonical form', () => {
  assert.equal(isBlockId('b-0123456789ab'), true);
  for (const text of ['B-0123456789AB', '#b-0123456789ab', 'b-o123456789ab', null]) {
    assert.equal(isBlockId(text), false, String(text));
  }
});

test('assignBlockIds keeps good identifiers and replaces missing, broken and repeated ones', () => {
  const a = 'b-aaaaaaaaaaaa';
  const c = 'b-cccccccccccc';
  const cases = [
    { name: 'all good', ids: [a, c], fills: [], expected: [a, c] },
    { name: 'missing', ids: [a, undefined], fills: [1], expected: [a, 'b-111111111111'] },
    { name: 'broken', ids: ['nonsense', c], fills: [2], expected: ['b-222222222222', c] },
    { name: 'pasted copy', ids: [a, c, a], fills: [3], expected: [a, c, 'b-333333333333'] },
    { name: 'non-canonical kept canonical', ids: ['B-AAAAAAAAAAAA'], fills: [], expected: [a] },
    {
      name: 'a new one never takes an identifier used further down',
      ids: [null, c],
      fills: [12, 4], // 12 spells c
      expected: ['b-444444444444', c],
    },
  ];
  for (const { name, ids, fills, expected } of cases) {
    assert.deepEqual(assignBlockIds(ids, randomFrom(...fills)), expected, name);
  }
});

test('assignBlockIds gives up on a random source that repeats itself', () => {
  assert.throws(() => assignBlockIds(['b-000000000000', null], () => new Uint8Array(12)), /random source/);
});
