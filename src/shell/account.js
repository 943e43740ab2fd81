// The page's account client. It drives the sign-in in the person's own browser (proof key, state value,
// the authorization address, the wait for the loopback callback), asks who is signed in, remembers the last
// good answer so the account still shows offline, offers the streaming destinations and signs out.
//
//   const account = await Account.signIn('hub', 'Ulvanor Hub', { onStep: (message) => show(message) });
//   Account.displayName(account)          // "Anna Smith", or "" when there is nothing to show
//   await Account.whoAmI()                // the name to show, or null
//
// Everything that carries the account's token happens natively, behind named commands: this script never
// reads or writes the token, builds no Authorization header and sends no request to the site itself.
//
// A plain script: it publishes `window.Account`.
(function publish(root, makeAccount) {
  root.Account = makeAccount(root);
})(typeof window !== 'undefined' ? window : globalThis, function makeAccount(root) {
  'use strict';

  // The suite's web site, written in by the build as it packs the page (the build's ULVANOR_SITE).
  const defaultSite = '@ULVANOR_SITE@';
  const defaultApp = 'ivra';

  const noBridgeMessage = 'this needs the desktop app';
  const waitingStep = 'Waiting for your browser...';
  const finishingStep = 'Finishing...';
  const notCompleted = 'The sign-in was not completed.';
  const stateMismatch = 'That sign-in did not match the one this app started.';
  const noCode = 'The browser came back without a code.';
  const noToken = 'The site would not issue a token.';
  const endedReason = 'The site no longer recognises this device.';
  const noStreamingReason = 'This site does not serve streaming.';

  // Why the session ended, and why streaming is not on offer; each null or { reason, at }.
  let ended = null;
  let streamingGone = null;

  // ---- Small helpers

  function text(value) {
    return value === undefined || value === null ? '' : String(value);
  }

  // Missing, null, false, 0 and "" all count as absent.
  function present(value) {
    return Boolean(value);
  }

  function isRecord(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  }

  function succeeded(status) {
    return typeof status === 'number' && status >= 200 && status <= 299;
  }

  function reasonNow(reason) {
    return Object.freeze({ reason, at: Date.now() });
  }

  // Every native call goes through the window's command bridge; a page without one fails at once.
  async function call(command, args = {}) {
    const host = root.UlvanorHost;
    if (typeof host?.invoke !== 'function') throw new Error(noBridgeMessage);
    return host.invoke(command, args);
  }

  // ---- Proof key and state

  // base64url without padding (RFC 4648, section 5).
  function base64url(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return root.btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function randomText(byteCount) {
    const bytes = new Uint8Array(byteCount);
    root.crypto.getRandomValues(bytes);
    return base64url(bytes);
  }

  // The S256 method of RFC 7636: the SHA-256 of the verifier's UTF-8 bytes.
  async function challengeFor(verifier) {
    const digest = await root.crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier));
    return base64url(new Uint8Array(digest));
  }

  // ---- Addresses

  async function site() {
    try {
      const configured = await call('get_setting', { key: 'accountSite' });
      // Only the slashes at the end go; the rest is used as it stands, white space included.
      if (typeof configured === 'string' && configured.trim() !== '') return configured.replace(/\/+$/, '');
    } catch {
      // An unreadable setting means the default site.
    }
    return defaultSite;
  }

  function platformName() {
    const navigator = root.navigator ?? {};
    const fromClientHints = text(navigator.userAgentData?.platform);
    const fromPlatform = text(navigator.platform).split(' ')[0];
    return fromClientHints || fromPlatform || 'a computer';
  }

  // How this computer is listed among the account's devices: "Ulvanor Hub on Linux".
  function deviceName(appName) {
    const platform = platformName();
    return text(appName) === '' ? platform : `${text(appName)} on ${platform}`;
  }

  // A platform without a loopback listener gets the application's own link scheme (port 0). The scheme
  // takes the same application as the "app" pair, so a missing one never spells "ulvanor-undefined".
  function redirectAddress(port, app) {
    return Number(port) === 0 ? `ulvanor-${app}://account/callback` : `http://127.0.0.1:${port}/callback`;
  }

  function authorizationAddress(siteAddress, pairs) {
    const query = pairs.map(([key, value]) => `${key}=${encodeURIComponent(value)}`).join('&');
    return `${siteAddress}/account/authorize/?${query}`;
  }

  // ---- The remembered account

  async function rememberedAccount() {
    try {
      for (const key of ['accountState', 'accountCache']) {
        const value = await call('get_setting', { key });
        if (isRecord(value)) return value;
      }
    } catch {
      // A store that cannot be read remembers nobody.
    }
    return null;
  }

  function rememberedRecord(account) {
    return { username: text(account.username), name: text(account.name), at: Date.now() };
  }

  // ---- Members

  async function refresh() {
    try {
      const answer = await call('account_whoami');
      // Status 0: nobody is signed in, so nothing was asked.
      if (!answer || answer.status === 0) return null;
      if (answer.status === 401) {
        // The native side has already forgotten the token and the remembered account.
        ended = reasonNow(endedReason);
        return null;
      }
      if (!succeeded(answer.status)) return await rememberedAccount();
      ended = null;
      const account = answer.body;
      await call('set_setting', { key: 'accountState', value: rememberedRecord(account) });
      return account;
    } catch {
      // Offline, an unreachable site, a store that fails or a body without fields: the last good answer.
      return rememberedAccount();
    }
  }

  function displayName(account) {
    if (account === undefined || account === null) return '';
    const name = text(account.name).trim();
    if (name !== '') return name;
    const username = text(account.username).trim();
    // An e-mail address is shown without its domain.
    const at = username.indexOf('@');
    return at >= 0 ? username.slice(0, at) : username;
  }

  async function whoAmI() {
    const name = displayName(await refresh());
    return name === '' ? null : name;
  }

  async function signIn(app, appName, options) {
    const onStep = typeof options?.onStep === 'function' ? options.onStep : () => {};
    const siteAddress = await site();
    const port = await call('begin_sign_in');
    const slug = text(app) || defaultApp;

    const verifier = randomText(32);
    const challenge = await challengeFor(verifier);
    const state = randomText(16);

    const address = authorizationAddress(siteAddress, [
      ['redirect', redirectAddress(port, slug)],
      ['device', deviceName(appName)],
      ['app', slug],
      ['challenge', challenge],
      ['state', state],
    ]);
    // A failure here is passed on unchanged. The pending listener stays: the next begin replaces it.
    await call('open_in_browser', { url: address });

    onStep(waitingStep);
    let callback;
    try {
      callback = await call('await_sign_in');
    } catch {
      // The native reason (a time-out, a broken listener) is not the person's business.
      await call('cancel_sign_in').catch(() => {});
      throw new Error(notCompleted);
    }
    onStep(finishingStep);

    // The order of these checks is fixed: state, then error, then code. Any program on this machine can
    // reach the loopback port, so what the callback says is shown only when it carries this attempt's state.
    if (!present(callback?.state) || callback.state !== state) throw new Error(stateMismatch);
    if (present(callback?.error)) throw new Error(text(callback.error));
    if (!present(callback?.code)) throw new Error(noCode);

    try {
      // The native side stores the token; nothing about it comes back.
      await call('account_exchange', { code: callback.code, verifier });
    } catch (failure) {
      if (typeof failure === 'string') throw new Error(failure);
      throw new Error(present(failure?.message) ? text(failure.message) : noToken);
    }
    return refresh();
  }

  // Rejects with the native side's text when the account could not be forgotten here (a locked keyring
  // still holds the token): the person is still signed in and is told so. A page without the desktop
  // window's bridge has nothing to forget.
  async function signOut() {
    if (typeof root.UlvanorHost?.invoke === 'function') {
      try {
        await call('account_sign_out');
      } catch (failure) {
        if (typeof failure === 'string') throw new Error(failure);
        throw failure instanceof Error ? failure : new Error(text(failure?.message));
      }
    }
    // A person who signed out is not told that the session ended.
    ended = null;
  }

  async function destinations() {
    try {
      const answer = await call('account_destinations');
      if (!answer || answer.status === 0) return [];
      if (answer.status === 404) {
        // Not serving streaming is not the same as having no destinations.
        streamingGone = reasonNow(noStreamingReason);
        return [];
      }
      if (!succeeded(answer.status)) return [];
      streamingGone = null;
      const found = answer.body?.destinations;
      return present(found) ? found : [];
    } catch {
      return [];
    }
  }

  return Object.freeze({
    signIn,
    signOut,
    refresh,
    whoAmI,
    displayName,
    destinations,
    site,
    sessionEnded: () => ended,
    streamingUnavailable: () => streamingGone,
  });
});
