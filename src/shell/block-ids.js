// Block identifiers name the paragraphs, headings, tables and images of a document so that
// links, comments and cross-references survive edits. Form: "b-" and 12 lower-case Crockford
// base32 characters (60 random bits). Lower case because they end up in addresses people read.

import { defaultRandomBytes, ENCODING } from './ulid.js';

export const BLOCK_ID_PREFIX = 'b-';
const TOKEN_LENGTH = 12;
const ALPHABET = ENCODING.toLowerCase();
const CANONICAL = /^b-[0-9a-hjkmnp-tv-z]{12}$/;
const MAX_ATTEMPTS = 16;

export function isBlockId(text) {
  return typeof text === 'string' && CANONICAL.test(text);
}

export function newBlockId(randomBytes = defaultRandomBytes) {
  // 256 is a multiple of 32, so the low five bits of each byte are uniform.
  const bytes = randomBytes(TOKEN_LENGTH);
  if (!bytes || bytes.length !== TOKEN_LENGTH) {
    throw new TypeError(`the random source must give ${TOKEN_LENGTH} bytes`);
  }
  return BLOCK_ID_PREFIX + Array.from(bytes, (b) => ALPHABET[b & 31]).join('');
}

// Accepts what people paste: a fragment ("#b-..."), any case, and the look-alike letters
// Crockford base32 folds (i and l read as 1, o as 0). Answers the canonical form or null.
export function parseBlockId(text) {
  if (typeof text !== 'string') return null;
  const folded = text.trim().replace(/^#/, '').toLowerCase().replace(/[il]/g, '1').replace(/o/g, '0');
  return CANONICAL.test(folded) ? folded : null;
}

function mintUnused(taken, randomBytes) {
  for (let attempt = 0; attempt < MAX_ATTEMPTS; attempt++) {
    const id = newBlockId(randomBytes);
    if (!taken.has(id)) return id;
  }
  throw new Error('could not find an unused block identifier; is the random source constant?');
}

// Gives every block of a document an identifier, keeping the ones it has. A block pasted from
// the same document arrives with its original's identifier; the first in document order keeps
// it and the other gets a new one, so existing links keep pointing at one block.
export function assignBlockIds(ids, randomBytes = defaultRandomBytes) {
  const kept = ids.map(parseBlockId);
  const taken = new Set();
  const result = kept.map((id) => {
    if (id === null || taken.has(id)) return null;
    taken.add(id);
    return id;
  });
  return result.map((id) => {
    if (id !== null) return id;
    const fresh = mintUnused(taken, randomBytes);
    taken.add(fresh);
    return fresh;
  });
}
