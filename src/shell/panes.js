// Makes the boundary between two panes draggable. A handle element is dragged with the pointer or moved
// with the keyboard; the pane's width goes into one custom property that the page's stylesheet reads,
// and is remembered in local storage on this machine. The layout itself stays the stylesheet's: grid and
// flex rules are never touched here.
//
//   const sidebar = Panes.resizable({
//     handle, variable: '--pane-hub-sidebar', key: 'hub.sidebar', min: 180, max: 420, initial: 230,
//   });
//
// A plain script: it publishes `window.Panes`, or exports the same object when a module system loads it.
(function publish(root, makePanes) {
  const Panes = makePanes(root);
  if (typeof module === 'object' && module !== null && typeof module.exports === 'object') {
    module.exports = Panes;
  } else {
    root.Panes = Panes;
  }
})(typeof window !== 'undefined' ? window : globalThis, function makePanes(root) {
  'use strict';

  const STORAGE_PREFIX = 'ulvanor.pane.';
  const RESIZING_CLASS = 'pane-resizing';
  const KEY_STEP = 16;
  const SHIFTED_KEY_STEP = 48;
  const DEFAULTS = Object.freeze({ min: 120, max: 640, edge: 'start' });

  // Storage is reached inside a try each time: even reading `localStorage` throws where the page may
  // not use storage, and it may be missing altogether.
  function remembered(key) {
    try {
      const text = root.localStorage?.getItem(STORAGE_PREFIX + key);
      if (typeof text !== 'string' || text.trim() === '') return null;
      const width = Number(text);
      return Number.isFinite(width) ? width : null;
    } catch {
      return null;
    }
  }

  function remember(key, width) {
    try {
      root.localStorage?.setItem(STORAGE_PREFIX + key, String(Math.round(width)));
    } catch {
      // A full or refused storage only costs the width at the next start.
    }
  }

  function forget(key) {
    try {
      root.localStorage?.removeItem(STORAGE_PREFIX + key);
    } catch {
      // As above: nothing to do about it, and resizing goes on.
    }
  }

  const numberOr = (value, fallback) => (Number.isFinite(value) ? value : fallback);

  function settingsOf(options) {
    const min = numberOr(options.min, DEFAULTS.min);
    const max = numberOr(options.max, DEFAULTS.max);
    return {
      handle: options.handle,
      variable: options.variable,
      key: options.key,
      min,
      max,
      initial: numberOr(options.initial, min),
      target: options.target ?? root.document.documentElement,
      // Only "end" turns the direction round; anything else is the default side.
      edge: options.edge === 'end' ? 'end' : DEFAULTS.edge,
      onChange: typeof options.onChange === 'function' ? options.onChange : null,
    };
  }

  function describeHandle({ handle, min, max }) {
    handle.setAttribute('role', 'separator');
    handle.setAttribute('aria-orientation', 'vertical');
    handle.setAttribute('aria-valuemin', String(Math.round(min)));
    handle.setAttribute('aria-valuemax', String(Math.round(max)));
    if (!handle.hasAttribute('tabindex')) handle.setAttribute('tabindex', '0');
    if (!handle.hasAttribute('aria-label')) handle.setAttribute('aria-label', 'Resize panel');
  }

  function resizable(options) {
    if (!options?.handle || typeof options.handle.addEventListener !== 'function') return null;
    const settings = settingsOf(options);
    const { handle, variable, key, min, max, initial, target, edge, onChange } = settings;
    const towardEnd = edge === 'end' ? -1 : 1;
    const documentRoot = () => root.document.documentElement;

    let width = initial;
    let drag = null; // { pointerId, startX, startWidth } while a drag is under way

    // The one place that clamps.
    function apply(next, save) {
      width = Math.min(Math.max(next, min), max);
      target.style.setProperty(variable, `${width}px`);
      handle.setAttribute('aria-valuenow', String(Math.round(width)));
      if (save) remember(key, width);
      onChange?.(width);
    }

    function endDrag() {
      const { pointerId } = drag;
      drag = null;
      try {
        handle.releasePointerCapture?.(pointerId);
      } catch {
        // Capture already gone (the pointer left the page); the drag is over anyway.
      }
      documentRoot().classList.remove(RESIZING_CLASS);
    }

    function onPointerDown(event) {
      // A right press stays a context menu; only the primary button drags.
      if (event.button !== 0 || drag) return;
      drag = { pointerId: event.pointerId, startX: event.clientX, startWidth: width };
      try {
        // Keeps a fast drag that leaves the handle resizing.
        handle.setPointerCapture?.(event.pointerId);
      } catch {
        // Not every pointer can be captured (a synthetic one, for example); the drag still works.
      }
      documentRoot().classList.add(RESIZING_CLASS);
      event.preventDefault();
    }

    function onPointerMove(event) {
      if (!drag || event.pointerId !== drag.pointerId) return;
      const delta = event.clientX - drag.startX;
      apply(drag.startWidth + towardEnd * delta, false);
      event.preventDefault();
    }

    // Stored once per drag, on release, never per move.
    function onPointerEnd(event) {
      if (!drag || event.pointerId !== drag.pointerId) return;
      endDrag();
      remember(key, width);
    }

    function keyTarget(event) {
      const step = event.shiftKey ? SHIFTED_KEY_STEP : KEY_STEP;
      switch (event.key) {
        case 'ArrowLeft': return width - towardEnd * step;
        case 'ArrowRight': return width + towardEnd * step;
        case 'Home': return min;
        case 'End': return max;
        case 'Enter':
        case ' ':
          return initial;
        default: return null;
      }
    }

    function onKeyDown(event) {
      const next = keyTarget(event);
      if (next === null) return;
      apply(next, true);
      event.preventDefault();
    }

    function reset() {
      forget(key);
      apply(initial, false);
    }

    const listeners = [
      ['pointerdown', onPointerDown],
      ['pointermove', onPointerMove],
      ['pointerup', onPointerEnd],
      ['pointercancel', onPointerEnd],
      ['keydown', onKeyDown],
      ['dblclick', reset],
    ];

    describeHandle(settings);
    // Not clamped before this, so a width remembered under other limits is brought into range here.
    apply(remembered(key) ?? initial, false);
    for (const [type, listener] of listeners) handle.addEventListener(type, listener);

    return {
      set(next) {
        if (Number.isFinite(next)) apply(next, true);
      },
      reset,
      width: () => width,
      destroy() {
        for (const [type, listener] of listeners) handle.removeEventListener(type, listener);
        // A drag cut short must not leave the whole page unselectable.
        if (drag) endDrag();
      },
    };
  }

  return Object.freeze({ resizable, remembered, forget });
});
