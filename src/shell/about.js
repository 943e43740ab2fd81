// The About panel: states which build is running, in the words a fault report quotes, and copies them.
// A plain script; it publishes `UlvanorAbout` ({ fill(host), lines(record) }) and fills the body of every
// `.about-fold` each time the fold is opened, asking the native side again every time.
(() => {
  'use strict';

  const COPY_LABEL = 'Copy details';
  const COPY_RETURN_MS = 2000;
  // The record's fixed members; the one member besides them is keyed by the web view's own name.
  const FIXED_MEMBERS = new Set([
    'app', 'version', 'suiteVersion', 'release', 'build', 'commit', 'commitDate', 'modified', 'gitState',
    'built', 'target', 'profile',
  ]);

  const text = (value) => (value === undefined || value === null ? '' : String(value));

  function bridge() {
    const host = globalThis.UlvanorHost;
    return host && typeof host.invoke === 'function' ? host : null;
  }

  function webView(record) {
    const name = Object.keys(record).filter((key) => !FIXED_MEMBERS.has(key)).pop();
    return name === undefined ? null : { name, version: text(record[name]) };
  }

  // A revision git could not read is never shown as a clean one.
  function commitText(record, modifiedSuffix) {
    const gitState = text(record.gitState);
    if (gitState.startsWith('git failed')) return `unknown (${gitState})`;
    return text(record.commit) + (record.modified === true ? modifiedSuffix : '');
  }

  function localDateTime(value) {
    const raw = text(value);
    if (raw === '') return '';
    const date = new Date(raw);
    if (Number.isNaN(date.getTime())) return raw;
    return date.toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
  }

  function engine() {
    const found = /AppleWebKit\/[\d.]+/.exec(globalThis.navigator?.userAgent ?? '');
    return found ? found[0].replace('/', ' ') : '';
  }

  function lines(record) {
    const facts = record ?? {};
    const release = text(facts.release);
    const view = webView(facts);
    return [
      `${text(facts.app)} ${text(facts.version)}`,
      `Ulvanor ${text(facts.suiteVersion)}${release ? ` (${release})` : ', development build'}`,
      `Build ${text(facts.build)}, commit ${commitText(facts, ' with uncommitted changes')}`,
      `Built ${text(facts.built)} for ${text(facts.target)} (${text(facts.profile)})`,
      ...(view ? [`${view.name} ${view.version}`] : []),
      text(globalThis.navigator?.userAgent),
    ];
  }

  function element(tag, className, content) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (content !== undefined) made.textContent = content;
    return made;
  }

  // Rows whose value is empty are left out.
  function factList(rows) {
    const list = element('dl', 'about-facts');
    for (const [term, value] of rows) {
      if (value === '') continue;
      list.append(element('dt', '', term), element('dd', '', value));
    }
    return list;
  }

  function platformText(record) {
    const profile = text(record.profile);
    return text(record.target) + (profile === 'release' ? '' : `, ${profile} build`);
  }

  async function writeToClipboard(report, near) {
    if (globalThis.navigator?.clipboard?.writeText) {
      await navigator.clipboard.writeText(report);
      return;
    }
    // Without the asynchronous clipboard: a selected text copied by the editing command. It sits beside the
    // button, since everything outside an open modal dialog is inert and cannot be selected.
    const holder = element('textarea', '', report);
    holder.setAttribute('aria-hidden', 'true');
    holder.style.cssText = 'position:fixed;top:0;left:0;width:1px;height:1px;opacity:0';
    near.after(holder);
    try {
      holder.select();
      if (!document.execCommand('copy')) throw new Error('the copy command was refused');
    } finally {
      holder.remove();
    }
  }

  function copyButton(record) {
    const button = element('button', 'about-copy', COPY_LABEL);
    button.type = 'button';
    button.addEventListener('click', async () => {
      let label = 'Copied';
      try {
        await writeToClipboard(lines(record).join('\n'), button);
      } catch {
        label = 'Could not reach the clipboard';
      }
      button.textContent = label;
      // Every click returns on its own schedule; an earlier click's return is not put off.
      setTimeout(() => {
        button.textContent = COPY_LABEL;
      }, COPY_RETURN_MS);
    });
    return button;
  }

  function panel(record) {
    const view = webView(record);
    const heading = element('p', 'about-app', `${text(record.app)} ${text(record.version)}`);
    const release = text(record.release);
    const summary = factList([
      ['Suite', `Ulvanor ${text(record.suiteVersion)}`],
      ['Release', release || 'Development build'],
    ]);
    const build = element('details', 'about-build');
    build.append(element('summary', '', 'Build details'), factList([
      ['Build', text(record.build)],
      ['Commit', commitText(record, ' (with uncommitted changes)')],
      ['Committed', localDateTime(record.commitDate)],
      ['Built', localDateTime(record.built)],
      ['Platform', platformText(record)],
      ...(view ? [[view.name, view.version]] : []),
      ['Engine', engine()],
    ]));
    return [heading, summary, build, copyButton(record)];
  }

  // The latest fill of each host; an earlier one still waiting for its answer then draws nothing.
  const latestFill = new WeakMap();

  async function fill(host) {
    if (!host) return;
    const token = {};
    latestFill.set(host, token);
    host.replaceChildren();
    const native = bridge();
    if (!native) {
      host.textContent = 'Build details are available in the desktop app.';
      return;
    }
    let record;
    let failure;
    let failed = false;
    try {
      record = await native.invoke('about_info', {});
    } catch (error) {
      failed = true;
      failure = error;
    }
    if (latestFill.get(host) !== token) return;
    if (failed) {
      host.textContent = `The build details could not be read: ${String(failure)}`;
      return;
    }
    host.replaceChildren(...panel(record !== null && typeof record === 'object' ? record : {}));
  }

  function bindFolds() {
    for (const fold of document.querySelectorAll('.about-fold')) {
      fold.addEventListener('toggle', () => {
        if (!fold.open) return;
        fill(fold.querySelector('#about-body') ?? fold.querySelector('.about-body'));
      });
    }
  }

  globalThis.UlvanorAbout = Object.freeze({ fill, lines });
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', bindFolds, { once: true });
  else bindFolds();
})();
