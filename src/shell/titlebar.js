// The window's own caption row. In "integrated" mode the page draws the caption: this script puts the
// window buttons into the row the page marks with `data-uv-caption-host` (or a bar of its own), lets that
// row and every `data-uv-caption-drag` place drag the window, turns a double press into maximise and
// restore, gives the top edge back as a resize handle, and on Windows keeps the Maximise button's
// rectangle registered with the native side (so Windows offers its snap layouts there) and mirrors the
// native hover state onto it. In "system" mode it shows nothing and the window keeps the system caption.
//
// A plain script: it publishes `UlvanorTitlebar` and starts itself once the document has been parsed. It
// reaches the native side only through `UlvanorHost` (invoke, and window for the window's own operations).
(() => {
  'use strict';

  const PREF_KEY = 'titlebar';
  const MODES = ['system', 'integrated'];
  const BUTTONS = ['minimize', 'maximize', 'close'];
  // The faces in the Segoe icon fonts.
  const GLYPHS = { minimize: '\uE921', maximize: '\uE922', restore: '\uE923', close: '\uE8BB' };
  // Drawn faces for a machine without those fonts: 10 by 10 view box, 1-unit stroke in the ink, no fill.
  const SVG_FALLBACK = {
    minimize: [['line', { x1: 0, y1: 5, x2: 10, y2: 5 }]],
    maximize: [['rect', { x: 0.5, y: 0.5, width: 9, height: 9 }]],
    restore: [
      ['rect', { x: 0.5, y: 2.5, width: 7, height: 7 }],
      ['polyline', { points: '2.5,2.5 2.5,0.5 9.5,0.5 9.5,7.5 7.5,7.5' }],
    ],
    close: [['line', { x1: 0, y1: 0, x2: 10, y2: 10 }], ['line', { x1: 10, y1: 0, x2: 0, y2: 10 }]],
  };
  const BUTTON_CLASSES = { minimize: 'uv-caption-min', maximize: 'uv-caption-max', close: 'uv-caption-close' };
  const BUTTON_LABELS = { minimize: 'Minimise', maximize: 'Maximise', close: 'Close' };
  // Pressing inside one of these never drags the window; a control not named here needs data-uv-no-drag.
  const NO_DRAG = [
    'button', 'a[href]', 'input', 'select', 'textarea', 'label', 'summary', 'details', '[role=button]',
    '[role=textbox]', '[role=tab]', '[role=checkbox]', '[role=menuitem]', '[contenteditable]', '[data-uv-no-drag]',
    '.uv-caption-buttons',
  ].join(',');
  const EDGES = [
    { className: 'uv-resize-n', edge: 'North' },
    { className: 'uv-resize-nw', edge: 'NorthWest' },
    { className: 'uv-resize-ne', edge: 'NorthEast' },
  ];
  const HOVER_POLL_MS = 32;
  const ICON_ADDRESS = /^data:image\/png;base64,[A-Za-z0-9+/]+={0,2}$/;
  const SVG_NS = 'http://www.w3.org/2000/svg';

  const state = {
    appearance: {
      platform: 'windows', style: 'system', layout: ':minimize,maximize,close', icons: {}, cornerRadius: 0,
    },
    mode: 'system',
    installed: false,
    hoverTimer: null,
    hoverInFlight: false,
    suppressed: false,
    bar: null,
  };

  const root = document.documentElement;
  const setRoot = (name, value) => root.setAttribute(name, value);
  const onWindows = () => state.appearance.platform === 'windows';
  // The caption on screen, which a later setMode does not change until the next start.
  const drawsCaption = () => root.getAttribute('data-titlebar') === 'integrated';

  // ---- The native side

  function invoke(command, args = {}) {
    const host = globalThis.UlvanorHost;
    if (!host || typeof host.invoke !== 'function') return Promise.reject(new Error('no command bridge'));
    return host.invoke(command, args);
  }

  // Every command but titlebar_install: a failure is logged and answered by its fallback.
  async function attempt(command, args, fallback) {
    try {
      return await invoke(command, args);
    } catch (error) {
      console.warn(`[titlebar] ${command} failed:`, error);
      return fallback;
    }
  }

  function shellWindow() {
    const operations = globalThis.UlvanorHost?.window;
    return operations && typeof operations === 'object' ? operations : null;
  }

  // Window operations the person started; a refusal leaves the window as it is.
  function act(win, operation, ...values) {
    Promise.resolve()
      .then(() => win[operation](...values))
      .catch((error) => console.warn(`[titlebar] ${operation} failed:`, error));
  }

  // ---- The mode and the appearance

  async function decideMode() {
    const stored = await attempt('get_setting', { key: PREF_KEY }, null);
    if (MODES.includes(stored)) return stored;
    return (await attempt('titlebar_default', {}, false)) === true ? 'integrated' : 'system';
  }

  function appearanceFrom(answer) {
    const start = state.appearance;
    if (!answer || typeof answer !== 'object') return start;
    const textOr = (value, fallback) => (typeof value === 'string' ? value : fallback);
    return {
      platform: textOr(answer.platform, start.platform),
      style: textOr(answer.style, start.style),
      layout: textOr(answer.layout, start.layout),
      icons: answer.icons && typeof answer.icons === 'object' ? answer.icons : start.icons,
      cornerRadius: Number.isFinite(answer.cornerRadius) ? answer.cornerRadius : start.cornerRadius,
    };
  }

  // Which buttons go to which end of the bar. Windows always has the three at the end; on Linux the
  // desktop's layout says, as GTK writes it: "icon:minimize,maximize,close" puts the names before the
  // colon at the start and those after it at the end, and ignores names that are not window buttons.
  function buttonSides() {
    if (state.appearance.platform !== 'linux') return { start: [], end: BUTTONS };
    const [before = '', after = ''] = state.appearance.layout.split(':');
    const seen = new Set();
    const pick = (part) => part.split(',').map((name) => name.trim()).filter((name) => {
      if (!BUTTONS.includes(name) || seen.has(name)) return false;
      seen.add(name);
      return true;
    });
    return { start: pick(before), end: pick(after) };
  }

  // ---- The faces

  function themeIcon(face) {
    const icon = state.appearance.icons?.[face];
    return typeof icon === 'string' && ICON_ADDRESS.test(icon) ? icon : null;
  }

  // The font check answers true for any family no font provides, so the family must also change how
  // text is drawn: the glyphs and some letters, set in it, measure differently from the generic
  // families alone.
  function fontInstalled(family) {
    if (!document.fonts?.check?.(`10px "${family}"`)) return false;
    const context = document.createElement('canvas').getContext('2d');
    if (!context) return false;
    const sample = `${Object.values(GLYPHS).join('')}mmmwwwlli`;
    return ['monospace', 'serif'].some((generic) => {
      context.font = `40px ${generic}`;
      const alone = context.measureText(sample).width;
      context.font = `40px "${family}", ${generic}`;
      return context.measureText(sample).width !== alone;
    });
  }

  function iconFontsPresent() {
    return onWindows() && (fontInstalled('Segoe Fluent Icons') || fontInstalled('Segoe MDL2 Assets'));
  }

  function drawnFace(face) {
    const svg = document.createElementNS(SVG_NS, 'svg');
    svg.setAttribute('viewBox', '0 0 10 10');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('fill', 'none');
    svg.setAttribute('stroke', 'currentColor');
    svg.setAttribute('stroke-width', '1');
    for (const [tag, attributes] of SVG_FALLBACK[face]) {
      const shape = document.createElementNS(SVG_NS, tag);
      for (const [name, value] of Object.entries(attributes)) shape.setAttribute(name, String(value));
      svg.append(shape);
    }
    return svg;
  }

  function paint(button, face) {
    button.dataset.uvFace = face;
    const icon = themeIcon(face);
    if (icon) {
      const span = document.createElement('span');
      span.className = 'uv-caption-theme-icon';
      span.setAttribute('aria-hidden', 'true');
      span.style.setProperty('--caption-icon', `url("${icon}")`);
      button.replaceChildren(span);
    } else if (iconFontsPresent()) {
      button.replaceChildren(document.createTextNode(GLYPHS[face]));
    } else {
      button.replaceChildren(drawnFace(face));
    }
  }

  // ---- Building the bar

  function findOrMakeBar() {
    const host = document.querySelector('[data-uv-caption-host]');
    if (host) {
      setRoot('data-titlebar-mount', 'host');
      return host;
    }
    let bar = document.querySelector('.uv-titlebar');
    if (!bar) {
      bar = document.createElement('div');
      bar.className = 'uv-titlebar';
      const title = document.createElement('span');
      title.className = 'uv-titlebar-title';
      title.textContent = document.title;
      bar.append(title);
      document.body.prepend(bar);
    }
    if (!bar.querySelector('.uv-titlebar-drag')) {
      const drag = document.createElement('div');
      drag.className = 'uv-titlebar-drag';
      const title = bar.querySelector('.uv-titlebar-title');
      if (title) title.before(drag);
      else bar.append(drag);
      if (title) drag.append(title);
    }
    setRoot('data-titlebar-mount', 'standalone');
    return bar;
  }

  function captionButton(name) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = `uv-caption-btn ${BUTTON_CLASSES[name]}`;
    button.setAttribute('aria-label', BUTTON_LABELS[name]);
    // System caption buttons are not in the tab order on Windows.
    if (onWindows()) button.tabIndex = -1;
    paint(button, name);
    return button;
  }

  function buttonGroup(names, side) {
    const group = document.createElement('div');
    group.className = side === 'start' ? 'uv-caption-buttons uv-caption-buttons-start' : 'uv-caption-buttons';
    group.append(...names.map(captionButton));
    return group;
  }

  function buildBar() {
    const bar = findOrMakeBar();
    if (!bar.querySelector('.uv-caption-buttons')) {
      const { start, end } = buttonSides();
      if (start.length > 0) bar.prepend(buttonGroup(start, 'start'));
      if (end.length > 0) bar.append(buttonGroup(end, 'end'));
    }
    return bar;
  }

  const maximizeButton = () => state.bar?.querySelector('.uv-caption-max') ?? null;

  // ---- Wiring

  const handledPresses = new WeakSet();

  function pressedElement(event) {
    const target = event.target;
    if (target instanceof Element) return target;
    return target?.parentElement ?? null;
  }

  function onSurfacePress(event, win) {
    if (event.button !== 0 || handledPresses.has(event) || !drawsCaption()) return;
    const pressed = pressedElement(event);
    if (!pressed || pressed.closest(NO_DRAG)) return;
    // A drag surface inside another sees the same press: it moves the window once.
    handledPresses.add(event);
    if (event.detail === 2) act(win, 'toggleMaximize');
    else act(win, 'startDragging');
  }

  function edgeStrip(className) {
    const found = document.querySelector(`.uv-resize-edge.${className}`);
    if (found) return found;
    const strip = document.createElement('div');
    strip.className = `uv-resize-edge ${className}`;
    strip.setAttribute('aria-hidden', 'true');
    document.body.append(strip);
    return strip;
  }

  function onEdgePress(event, win, edge) {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    document.getSelection()?.removeAllRanges();
    act(win, 'startResizeDragging', edge);
  }

  async function showMaximized(win) {
    let maximized = false;
    try {
      maximized = (await win.isMaximized()) === true;
    } catch (error) {
      console.warn('[titlebar] isMaximized failed:', error);
    }
    const button = maximizeButton();
    if (button) {
      paint(button, maximized ? 'restore' : 'maximize');
      button.setAttribute('aria-label', maximized ? 'Restore' : 'Maximise');
    }
    setRoot('data-window-maximized', String(maximized));
    // A maximised window overhangs the screen on Windows; the caption keeps clear of that, in whole
    // device pixels.
    const ratio = globalThis.devicePixelRatio || 1;
    const inset = maximized && onWindows() ? `${Math.round(8 * ratio) / ratio}px` : '0px';
    root.style.setProperty('--uv-caption-inset', inset);
  }

  function reportRectangle() {
    const bar = state.bar;
    if (!bar) return;
    const height = bar.getBoundingClientRect().height;
    if (height > 0) root.style.setProperty('--uv-caption-height', `${height}px`);
    const button = maximizeButton();
    if (!onWindows() || !button) return;
    let rectangle = { x: 0, y: 0, width: 0, height: 0 };
    if (state.mode === 'integrated' && !state.suppressed) {
      const box = button.getBoundingClientRect();
      rectangle = { x: box.left, y: box.top, width: box.width, height: box.height };
    }
    attempt('titlebar_set_max_button', rectangle, null);
  }

  // Once Windows treats the Maximise button as non-client, the page gets no pointer events over it: the
  // hover state comes from the native side instead, asked while the pointer is in the bar.
  function startHoverPoll() {
    if (!onWindows() || !drawsCaption() || state.hoverTimer !== null) return;
    const timer = setInterval(async () => {
      if (state.hoverInFlight) return;
      state.hoverInFlight = true;
      const hovered = (await attempt('titlebar_max_hovered', {}, false)) === true;
      state.hoverInFlight = false;
      if (state.hoverTimer === timer) maximizeButton()?.classList.toggle('is-hovered', hovered);
    }, HOVER_POLL_MS);
    state.hoverTimer = timer;
  }

  function stopHoverPoll() {
    if (state.hoverTimer !== null) clearInterval(state.hoverTimer);
    state.hoverTimer = null;
    maximizeButton()?.classList.remove('is-hovered');
  }

  function focusedFrom(payload) {
    if (typeof payload === 'boolean') return payload;
    return payload?.focused === true;
  }

  async function wire(bar, win) {
    for (const surface of new Set([bar, ...document.querySelectorAll('[data-uv-caption-drag]')])) {
      surface.addEventListener('mousedown', (event) => onSurfacePress(event, win));
    }
    for (const { className, edge } of EDGES) {
      edgeStrip(className).addEventListener('mousedown', (event) => onEdgePress(event, win, edge));
    }
    const operations = { 'uv-caption-min': 'minimize', 'uv-caption-max': 'toggleMaximize', 'uv-caption-close': 'close' };
    for (const [className, operation] of Object.entries(operations)) {
      bar.querySelector(`.${className}`)?.addEventListener('click', () => act(win, operation));
    }

    await showMaximized(win);
    await win.onResized(async () => {
      await showMaximized(win);
      reportRectangle();
    });
    await win.onFocusChanged((payload) => {
      const focused = focusedFrom(payload);
      setRoot('data-window-active', String(focused));
      if (!focused) stopHoverPoll();
    });
    window.addEventListener('resize', reportRectangle);
    bar.addEventListener('mouseenter', startHoverPoll);
    bar.addEventListener('mouseleave', stopHoverPoll);
    reportRectangle();
  }

  function giveUp(bar, error) {
    state.mode = 'system';
    setRoot('data-titlebar', 'system');
    for (const group of bar?.querySelectorAll('.uv-caption-buttons') ?? []) group.remove();
    console.error('Could not install integrated window controls', error);
  }

  // ---- The window background (Windows): what the window shows where the page has not painted yet

  function keepBackgroundInStep(win) {
    if (typeof win?.setBackgroundColor !== 'function') return;
    let last = '';
    const follow = () => {
      const numbers = getComputedStyle(document.body).backgroundColor.match(/[\d.]+/g) ?? [];
      const [red, green, blue] = [0, 1, 2].map((index) => Math.min(255, Math.max(0, Math.round(Number(numbers[index]) || 0))));
      const colour = `${red},${green},${blue}`;
      if (colour === last) return;
      last = colour;
      act(win, 'setBackgroundColor', red, green, blue, 255);
    };
    follow();
    new MutationObserver(follow).observe(root, { attributes: true, attributeFilter: ['class', 'data-theme', 'style'] });
    globalThis.matchMedia?.('(prefers-color-scheme: dark)').addEventListener('change', follow);
  }

  // ---- Start-up

  async function start() {
    if (state.installed) return;
    state.installed = true;
    state.mode = await decideMode();
    setRoot('data-titlebar', state.mode);
    if (state.mode !== 'integrated') return;

    state.appearance = appearanceFrom(await attempt('titlebar_appearance', {}, null));
    setRoot('data-caption-platform', state.appearance.platform);
    setRoot('data-caption-style', state.appearance.style);

    const win = shellWindow();
    let bar = null;
    try {
      bar = buildBar();
      state.bar = bar;
      // Without the shell's window object the buttons stay drawn but inert.
      if (win) await wire(bar, win);
      await invoke('titlebar_install', {});
    } catch (error) {
      giveUp(bar, error);
      return;
    }
    window.addEventListener('uv-titlebar-layout', () => window.dispatchEvent(new Event('resize')));
    if (onWindows()) keepBackgroundInStep(win);
  }

  globalThis.UlvanorTitlebar = Object.freeze({
    mode: () => state.mode,
    setTitle(text) {
      const title = document.querySelector('.uv-titlebar-title');
      if (title) title.textContent = text === undefined || text === null ? '' : String(text);
    },
    suppress(hide) {
      state.suppressed = Boolean(hide);
      setRoot('data-caption-suppressed', String(state.suppressed));
      window.dispatchEvent(new Event('uv-titlebar-layout'));
    },
    // Stored at once; the window's frame follows at the next start.
    setMode(next) {
      if (!MODES.includes(next)) return Promise.resolve();
      state.mode = next;
      return attempt('set_setting', { key: PREF_KEY, value: next }, null).then(() => undefined);
    },
    available: async () => (await attempt('titlebar_default', {}, false)) === true,
  });

  const begin = () => start().catch((error) => console.error('The caption could not start:', error));
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', begin, { once: true });
  else begin();
})();
