import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  createUlidFactory, decodeTime, encodeTime, isUlid, MAX_TIME, randomDigits, ulid,
} from './ulid.js';

const fixedBytes = (...bytes) => () => Uint8Array.from(bytes);
const repeat = (pattern, times) => Array.from({ length: times }, () => pattern).flat();
const clock = (...times) => () => times.shift();

test('encodeTime spells milliseconds in ten base32 digits', () => {
  const cases = [
    { ms: 0, text: '0000000000' },
    { ms: 31, text: '000000000Z' },
    { ms: 32, text: '0000000010' },
    { ms: 1469918176385, text: '01ARYZ6S41' },
    { ms: MAX_TIME, text: '7ZZZZZZZZZ' },
  ];
  for (const { ms, text } of cases) assert.equal(encodeTime(ms), text, `ms ${ms}`);
});

test('encodeTime rejects times a ULID cannot hold', () => {
  for (const ms of [-1, 1.5, MAX_TIME + 1, Number.NaN, '5']) {
    assert.throws(() => encodeTime(ms), RangeError, `ms ${ms}`);
  }
});

test('randomDigits turns 80 bits into 16 digits, most significant first', () => {
  const cases = [
    { bytes: repeat([0], 10), digits: repeat([0], 16) },
    { bytes: repeat([0xff], 10), digits: repeat([31], 16) },
    { bytes: [...repeat([0], 9), 1], digits: [...repeat([0], 15), 1] },
    // 10000100 00100001 00001000 01000010 00010000 is eight groups of 10000.
    { bytes: repeat([0x84, 0x21, 0x08, 0x42, 0x10], 2), digits: repeat([16], 16) },
  ];
  for (const { bytes, digits } of cases) {
    assert.deepEqual(randomDigits(fixedBytes(...bytes)), digits);
  }
  assert.throws(() => randomDigits(fixedBytes(1, 2, 3)), TypeError);
});

test('a factory stays in order within a millisecond and when the clock steps back', () => {
  const next = createUlidFactory({
    now: clock(1000, 1000, 999, 1001),
    randomBytes: fixedBytes(...repeat([0], 9), 0x1f),
  });
  const ids = [next(), next(), next(), next()];
  assert.deepEqual(ids.map((id) => id.slice(10)), [
    '000000000000000Z',
    '0000000000000010', // carried into the next digit
    '0000000000000011',
    '000000000000000Z', // a new millisecond draws fresh randomness
  ]);
  assert.deepEqual(ids.map(decodeTime), [1000, 1000, 1000, 1001]);
  assert.deepEqual([...ids].sort(), ids);
});

test('a factory refuses to wrap around when the random part is exhausted', () => {
  const next = createUlidFactory({ now: () => 5, randomBytes: fixedBytes(...repeat([0xff], 10)) });
  assert.equal(next(), `${encodeTime(5)}${'Z'.repeat(16)}`);
  assert.throws(() => next(), RangeError);
});

test('decodeTime reads back the time and rejects what is not a ULID', () => {
  const id = ulid({ now: () => 1469918176385 });
  assert.ok(isUlid(id));
  assert.equal(decodeTime(id), 1469918176385);
  const bad = ['', '01ARYZ6S41', `8${'0'.repeat(25)}`, '01ARYZ6S41iiiiiiiiiiiiiiii', '01arYZ6S410000000000000000', 42];
  for (const text of bad) {
    assert.equal(isUlid(text), false, String(text));
    assert.throws(() => decodeTime(text), TypeError);
  }
});

test('the default random source gives distinct identifiers', () => {
  const ids = new Set(Array.from({ length: 100 }, () => ulid()));
  assert.equal(ids.size, 100);
  for (const id of ids) assert.ok(isUlid(id), id);
});
