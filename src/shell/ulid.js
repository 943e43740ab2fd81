// ULIDs: 26 Crockford base32 characters, 48 bits of milliseconds then 80 random bits.
// They sort by creation time as plain text, which is why the suite uses them for records.

export const ENCODING = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
export const TIME_LENGTH = 10;
export const RANDOM_LENGTH = 16;
export const MAX_TIME = 2 ** 48 - 1;

const ULID_PATTERN = /^[0-7][0-9A-HJKMNP-TV-Z]{25}$/;

export function defaultRandomBytes(count) {
  // Looked up on call, not at import, so the module loads anywhere.
  return globalThis.crypto.getRandomValues(new Uint8Array(count));
}

export function encodeTime(ms) {
  if (!Number.isInteger(ms) || ms < 0 || ms > MAX_TIME) {
    throw new RangeError(`ULID time must be an integer from 0 to ${MAX_TIME}, not ${ms}`);
  }
  let text = '';
  for (let rest = ms, i = 0; i < TIME_LENGTH; i++) {
    text = ENCODING[rest % 32] + text;
    rest = Math.floor(rest / 32);
  }
  return text;
}

// 10 bytes are exactly 80 bits, i.e. 16 five-bit digits.
export function randomDigits(randomBytes = defaultRandomBytes) {
  const bytes = randomBytes(10);
  if (!bytes || bytes.length !== 10) throw new TypeError('the random source must give 10 bytes');
  const digits = [];
  let buffer = 0;
  let bits = 0;
  for (const byte of bytes) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      digits.push((buffer >> bits) & 31);
    }
    buffer &= (1 << bits) - 1;
  }
  return digits;
}

function incremented(digits) {
  const next = digits.slice();
  for (let i = next.length - 1; i >= 0; i--) {
    if (next[i] < 31) {
      next[i] += 1;
      return next;
    }
    next[i] = 0;
  }
  throw new RangeError('ULID random part overflowed within one millisecond');
}

const spell = (digits) => digits.map((d) => ENCODING[d]).join('');

export function isUlid(text) {
  return typeof text === 'string' && ULID_PATTERN.test(text);
}

export function decodeTime(id) {
  if (!isUlid(id)) throw new TypeError(`not a ULID: ${String(id)}`);
  let ms = 0;
  for (const ch of id.slice(0, TIME_LENGTH)) ms = ms * 32 + ENCODING.indexOf(ch);
  return ms;
}

// Within one millisecond (or when the clock steps back) the previous random part is
// incremented instead of drawn again, so identifiers from one factory always sort in order.
export function createUlidFactory({ now = Date.now, randomBytes = defaultRandomBytes } = {}) {
  let lastTime = -1;
  let lastDigits = null;
  return function ulid() {
    const time = now();
    if (time > lastTime) {
      lastTime = time;
      lastDigits = randomDigits(randomBytes);
    } else {
      lastDigits = incremented(lastDigits);
    }
    return encodeTime(lastTime) + spell(lastDigits);
  };
}

// One-off identifier; not monotonic across calls.
export function ulid({ now = Date.now, randomBytes = defaultRandomBytes } = {}) {
  return encodeTime(now()) + spell(randomDigits(randomBytes));
}
