// Chooses a layout size for each ribbon group so the groups fit the ribbon's width.
// A group declares the width of each size it offers (large buttons with labels, medium buttons
// in columns, small icon-only buttons); the ribbon shrinks groups until the row fits.

export const SIZES = Object.freeze(['large', 'medium', 'small']);

// Groups give way by priority (lowest first, default 0); among equals the one furthest
// right goes first, because the commands people reach for most sit at the start of a tab.
export function shrinkOrder(groups) {
  return groups
    .map((group, index) => ({ index, priority: Number(group.priority) || 0 }))
    .sort((a, b) => a.priority - b.priority || b.index - a.index)
    .map(({ index }) => index);
}

function offeredSizes(group) {
  const sizes = SIZES.filter((size) => Number.isFinite(group.widths?.[size]));
  if (sizes.length === 0) throw new TypeError(`ribbon group ${group.id} offers no size`);
  return sizes;
}

const rowWidth = (widths, gap) =>
  widths.reduce((sum, w) => sum + w, 0) + gap * Math.max(0, widths.length - 1);

// Shrinking goes in passes, one size at a time: every group that must give way becomes medium
// before any becomes small, so a narrow ribbon still looks even.
export function fitRibbon(groups, available, { gap = 0 } = {}) {
  const offered = groups.map(offeredSizes);
  const chosen = offered.map((sizes) => sizes[0]);
  const widths = groups.map((group, i) => group.widths[chosen[i]]);
  const order = shrinkOrder(groups);

  for (let level = 1; level < SIZES.length; level++) {
    for (const i of order) {
      if (rowWidth(widths, gap) <= available) break;
      const smaller = offered[i].filter((size) => {
        const rank = SIZES.indexOf(size);
        return rank > SIZES.indexOf(chosen[i]) && rank <= level;
      });
      if (smaller.length === 0) continue;
      chosen[i] = smaller[smaller.length - 1];
      widths[i] = groups[i].widths[chosen[i]];
    }
  }

  const width = rowWidth(widths, gap);
  return {
    sizes: Object.fromEntries(groups.map((group, i) => [group.id, chosen[i]])),
    width,
    fits: width <= available,
  };
}
