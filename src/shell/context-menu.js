// Context menus drawn by the page: where to put one so it stays inside the viewport, how the
// keyboard moves through it, and the DOM part that shows it for a right click.

export const MENU_CLASS = 'uv-context-menu';
export const ITEM_CLASS = 'uv-context-menu-item';
export const SEPARATOR_CLASS = 'uv-context-menu-separator';
export const SHORTCUT_CLASS = 'uv-context-menu-shortcut';
export const ITEM_ATTRIBUTE = 'data-uv-item';
export const VIEWPORT_MARGIN = 4;

// Opens after `start` (right of a point, below a button); when that would cross the edge it
// flips to end at `flipEnd`; when neither fits it is pushed inside, the start edge winning.
function placeAlong(start, flipEnd, length, room, margin) {
  const limit = room - margin;
  if (start + length <= limit) return start;
  if (flipEnd - length >= margin) return flipEnd - length;
  return Math.max(margin, limit - length);
}

// anchor: a rectangle { left, top, right, bottom } in viewport pixels; a pointer position is
// a rectangle of no size. Answers the menu's position and, when it is taller than the
// viewport, the height it must scroll within.
export function placeMenu(anchor, size, viewport, margin = VIEWPORT_MARGIN) {
  const room = Math.max(0, viewport.height - 2 * margin);
  const height = Math.min(size.height, room);
  return {
    left: placeAlong(anchor.left, anchor.right, size.width, viewport.width, margin),
    top: placeAlong(anchor.bottom, anchor.top, height, viewport.height, margin),
    maxHeight: size.height > room ? room : null,
  };
}

// items: [{ disabled, separator }]. Answers the index the key moves focus to, wrapping at
// the ends and skipping what cannot be chosen; -1 when nothing can be chosen.
export function nextItemIndex(items, current, key) {
  const usable = items.map((item, i) => (item.disabled || item.separator ? -1 : i)).filter((i) => i >= 0);
  if (usable.length === 0) return -1;
  if (key === 'Home') return usable[0];
  if (key === 'End') return usable[usable.length - 1];
  const step = { ArrowDown: 1, ArrowUp: -1 }[key];
  if (!step) return current;
  const at = usable.indexOf(current);
  if (at < 0) return step > 0 ? usable[0] : usable[usable.length - 1];
  return usable[(at + step + usable.length) % usable.length];
}

function buildMenu(doc, items, label) {
  const menu = doc.createElement('div');
  menu.className = MENU_CLASS;
  menu.setAttribute('role', 'menu');
  menu.setAttribute('aria-label', label);
  menu.tabIndex = -1;
  for (const item of items) {
    if (item.separator) {
      const line = doc.createElement('div');
      line.className = SEPARATOR_CLASS;
      line.setAttribute('role', 'separator');
      menu.append(line);
      continue;
    }
    const button = doc.createElement('button');
    button.type = 'button';
    button.className = ITEM_CLASS;
    button.setAttribute('role', 'menuitem');
    button.setAttribute(ITEM_ATTRIBUTE, item.id);
    button.disabled = Boolean(item.disabled);
    button.tabIndex = -1;
    const text = doc.createElement('span');
    text.textContent = item.label;
    button.append(text);
    if (item.shortcut) {
      const keys = doc.createElement('span');
      keys.className = SHORTCUT_CLASS;
      keys.textContent = item.shortcut;
      button.append(keys);
    }
    menu.append(button);
  }
  return menu;
}

const NAVIGATION_KEYS = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
// One open menu per document; opening another closes it.
const openMenus = new WeakMap();

// Shows a menu of `items` ([{ id, label, shortcut, disabled } or { separator: true }]) at
// `anchor` and calls onSelect(id) when one is chosen. Answers { element, close }.
export function openContextMenu(doc, items, anchor, { onSelect = () => {}, label = 'Context menu' } = {}) {
  openMenus.get(doc)?.();
  const win = doc.defaultView;
  const returnFocus = doc.activeElement;
  const menu = buildMenu(doc, items, label);
  const elements = Array.from(menu.children);
  doc.body.append(menu);

  const place = placeMenu(anchor, menu.getBoundingClientRect(), {
    width: doc.documentElement.clientWidth,
    height: doc.documentElement.clientHeight,
  });
  menu.style.left = `${place.left}px`;
  menu.style.top = `${place.top}px`;
  if (place.maxHeight !== null) menu.style.maxHeight = `${place.maxHeight}px`;

  const focusAt = (index) => (index >= 0 ? elements[index].focus() : menu.focus());
  let closed = false;
  function close({ restoreFocus = true } = {}) {
    if (closed) return;
    closed = true;
    menu.remove();
    doc.removeEventListener('pointerdown', onPointerDown, true);
    win.removeEventListener('blur', onDismiss);
    win.removeEventListener('resize', onDismiss);
    openMenus.delete(doc);
    if (restoreFocus) returnFocus?.focus?.();
  }
  function onPointerDown(event) {
    if (!menu.contains(event.target)) close({ restoreFocus: false });
  }
  function onDismiss() {
    close({ restoreFocus: false });
  }

  menu.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' || event.key === 'Tab') {
      event.preventDefault();
      close();
      return;
    }
    if (!NAVIGATION_KEYS.includes(event.key)) return;
    // Also when focus stays put: Home or End would otherwise scroll the page under the menu.
    event.preventDefault();
    const model = elements.map((el) => ({ disabled: el.disabled, separator: el.classList.contains(SEPARATOR_CLASS) }));
    focusAt(nextItemIndex(model, elements.indexOf(doc.activeElement), event.key));
  });
  menu.addEventListener('click', (event) => {
    const item = event.target.closest(`.${ITEM_CLASS}`);
    if (!item || item.disabled) return;
    close();
    onSelect(item.getAttribute(ITEM_ATTRIBUTE));
  });
  doc.addEventListener('pointerdown', onPointerDown, true);
  win.addEventListener('blur', onDismiss);
  win.addEventListener('resize', onDismiss);
  openMenus.set(doc, close);
  focusAt(nextItemIndex(items, -1, 'Home'));
  return { element: menu, close };
}

// Some engines send the contextmenu event of the menu key or Shift+F10 with a position of
// (0, 0); the menu then opens at the element the event is for instead of the corner.
export function anchorForEvent(event) {
  if (event.clientX === 0 && event.clientY === 0 && event.target?.getBoundingClientRect) {
    return event.target.getBoundingClientRect();
  }
  return { left: event.clientX, right: event.clientX, top: event.clientY, bottom: event.clientY };
}

// Replaces the browser's menu on `target` (an element or a document); itemsFor(event)
// answers the items, or null to leave the browser's own menu alone.
export function bindContextMenu(target, itemsFor, onSelect) {
  function onContextMenu(event) {
    const items = itemsFor(event);
    if (!items) return;
    event.preventDefault();
    openContextMenu(target.ownerDocument ?? target, items, anchorForEvent(event), { onSelect });
  }
  target.addEventListener('contextmenu', onContextMenu);
  return () => target.removeEventListener('contextmenu', onContextMenu);
}
