// The account-site peer's consent page, which the demo shows a person in their own browser: it carries the
// authorization request through its form untouched (escaped in the markup), and its two buttons end in
// the redirect with a code or with the refusal.

import { test } from 'node:test';
import assert from 'node:assert/strict';

import { startAccountSite } from '../../tools/account-site/account-site.js';

const request = {
  redirect: 'http://127.0.0.1:5555/callback',
  device: 'Ulvanor Hub <on> "Linux" & co',
  app: 'hub',
  challenge: 'abc-_123',
  state: "st'ate",
};

function authorize(site, params) {
  return fetch(`${site.url}/account/authorize/?${new URLSearchParams(params)}`, { redirect: 'manual' });
}

// The form's hidden fields as a browser would read them back.
function hiddenFields(html) {
  const unescape = (text) =>
    text.replace(/&(amp|lt|gt|quot|#39);/g, (all, name) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" })[name]);
  return Object.fromEntries(
    [...html.matchAll(/<input type="hidden" name="([^"]*)" value="([^"]*)">/g)].map(([, key, value]) => [unescape(key), unescape(value)]),
  );
}

test('the consent page carries the request and answers both of its buttons', async (t) => {
  const site = await startAccountSite({ consent: true });
  t.after(() => site.close());

  const page = await authorize(site, request);
  assert.equal(page.status, 200);
  const html = await page.text();
  assert.deepEqual(hiddenFields(html), request);
  assert.ok(html.includes('Ulvanor Hub &lt;on&gt; &quot;Linux&quot; &amp; co'));
  assert.ok(!html.includes('<on>'));

  const cases = [
    { consent: 'yes', expect: (back) => assert.match(back.searchParams.get('code'), /^[A-Za-z0-9_-]{20,}$/) },
    { consent: 'no', expect: (back) => assert.equal(back.searchParams.get('error'), 'access_denied') },
  ];
  for (const { consent, expect } of cases) {
    const answer = await authorize(site, { ...hiddenFields(html), consent });
    assert.equal(answer.status, 302, consent);
    const back = new URL(answer.headers.get('location'));
    assert.equal(`${back.origin}${back.pathname}`, request.redirect);
    assert.equal(back.searchParams.get('state'), request.state);
    expect(back);
  }
});
