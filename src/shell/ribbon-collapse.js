// When a ribbon is too narrow even with its groups at their smallest, whole groups collapse
// into a single button that opens the group as a drop-down. The plan is a pure function of
// measured widths; bindRibbonCollapse measures a real panel and applies the plan to it.

import { shrinkOrder } from './ribbon-fit.js';

export const GROUP_CLASS = 'uv-ribbon-group';
export const TOGGLE_CLASS = 'uv-ribbon-group-toggle';
export const COLLAPSED_ATTRIBUTE = 'data-uv-collapsed';
export const OPEN_ATTRIBUTE = 'data-uv-open';
export const PRIORITY_ATTRIBUTE = 'data-uv-priority';
export const COLLAPSED_WIDTH_PROPERTY = '--uv-ribbon-collapsed-width';
const FALLBACK_COLLAPSED_WIDTH = 56;

// groups: [{ id, width, priority }] in ribbon order. Answers the ids to collapse, in ribbon
// order. Collapsing follows the same order in which fitting shrinks groups, so a ribbon
// degrades the same way at every step. A group no wider than its collapsed button stays open:
// hiding it would cost a click and save nothing.
export function collapsePlan(groups, available, { collapsedWidth = FALLBACK_COLLAPSED_WIDTH, gap = 0 } = {}) {
  const widths = groups.map((group) => group.width);
  let total = widths.reduce((sum, w) => sum + w, 0) + gap * Math.max(0, groups.length - 1);
  const collapsed = new Set();
  for (const i of shrinkOrder(groups)) {
    if (total <= available) break;
    if (widths[i] <= collapsedWidth) continue;
    total -= widths[i] - collapsedWidth;
    collapsed.add(i);
  }
  return groups.filter((_, i) => collapsed.has(i)).map((group) => group.id);
}

function setOpen(group, open) {
  group.toggleAttribute(OPEN_ATTRIBUTE, open);
  group.querySelector(`.${TOGGLE_CLASS}`)?.setAttribute('aria-expanded', String(open));
}

// Keeps the groups of one ribbon panel collapsed as its width requires. The panel must take
// its width from its container (not from its content), or collapsing would resize it again.
// Only a change of the panel's width replans by itself; call update() after changing groups.
export function bindRibbonCollapse(panel) {
  const doc = panel.ownerDocument;
  const win = doc.defaultView;
  const groups = () => Array.from(panel.children).filter((el) => el.classList.contains(GROUP_CLASS));
  const closeAll = () => groups().forEach((group) => setOpen(group, false));
  let measuredWidth = -1;

  function update() {
    const style = win.getComputedStyle(panel);
    const available = panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    measuredWidth = panel.clientWidth;
    const elements = groups();
    closeAll();
    // Natural widths can only be read with every group expanded.
    elements.forEach((el) => el.removeAttribute(COLLAPSED_ATTRIBUTE));
    const plan = collapsePlan(
      elements.map((el, id) => ({
        id,
        width: el.getBoundingClientRect().width,
        priority: el.getAttribute(PRIORITY_ATTRIBUTE),
      })),
      available,
      {
        collapsedWidth: parseFloat(style.getPropertyValue(COLLAPSED_WIDTH_PROPERTY)) || FALLBACK_COLLAPSED_WIDTH,
        gap: parseFloat(style.columnGap) || 0,
      },
    );
    for (const id of plan) elements[id].setAttribute(COLLAPSED_ATTRIBUTE, '');
  }

  function onClick(event) {
    const toggle = event.target.closest(`.${TOGGLE_CLASS}`);
    if (toggle) {
      const group = toggle.closest(`.${GROUP_CLASS}`);
      const open = !group.hasAttribute(OPEN_ATTRIBUTE);
      closeAll();
      setOpen(group, open);
      return;
    }
    // A command chosen from a drop-down is done with it.
    const openGroup = event.target.closest(`[${OPEN_ATTRIBUTE}]`);
    if (openGroup && event.target.closest('button')) setOpen(openGroup, false);
  }

  function onKeyDown(event) {
    const openGroup = event.target.closest(`[${OPEN_ATTRIBUTE}]`);
    if (event.key !== 'Escape' || !openGroup) return;
    setOpen(openGroup, false);
    openGroup.querySelector(`.${TOGGLE_CLASS}`)?.focus();
  }

  function onPointerDown(event) {
    if (!event.target.closest?.(`[${OPEN_ATTRIBUTE}]`)) closeAll();
  }

  const observer = new win.ResizeObserver(() => {
    if (panel.clientWidth !== measuredWidth) update();
  });
  panel.addEventListener('click', onClick);
  panel.addEventListener('keydown', onKeyDown);
  doc.addEventListener('pointerdown', onPointerDown, true);
  observer.observe(panel);
  update();

  return {
    update,
    disconnect() {
      observer.disconnect();
      panel.removeEventListener('click', onClick);
      panel.removeEventListener('keydown', onKeyDown);
      doc.removeEventListener('pointerdown', onPointerDown, true);
    },
  };
}
