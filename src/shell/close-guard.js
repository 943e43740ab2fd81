// Asks before a page with unsaved changes goes away. Changes are tracked per source (a
// document, a dialog, a side panel) by revision: a save reports the revision it started
// from, so edits made while it was in flight keep the page dirty.

export function createDirtyTracker() {
  const edited = new Map();
  const listeners = new Set();
  let counter = 0;

  function change(mutate) {
    const before = edited.size > 0;
    mutate();
    const after = edited.size > 0;
    if (before !== after) listeners.forEach((listener) => listener(after));
  }

  return {
    // Answers the revision to hand to `saved` when this state has been written.
    edit(key = 'document') {
      counter += 1;
      const revision = counter;
      change(() => edited.set(key, revision));
      return revision;
    },
    revision(key = 'document') {
      return edited.get(key) ?? counter;
    },
    saved(key = 'document', revision = Infinity) {
      if (!edited.has(key) || edited.get(key) > revision) return;
      change(() => edited.delete(key));
    },
    discard(key = 'document') {
      change(() => edited.delete(key));
    },
    isDirty(key) {
      return key === undefined ? edited.size > 0 : edited.has(key);
    },
    dirtyKeys() {
      return [...edited.keys()];
    },
    // listener(dirty) runs when the page as a whole turns dirty or clean.
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

// target: the page's window (any EventTarget that receives beforeunload).
export function bindCloseGuard(target, tracker) {
  function onBeforeUnload(event) {
    if (!tracker.isDirty()) return;
    event.preventDefault();
    // BeforeUnloadEvent.returnValue is text; older engines, WebKit among them, only ask
    // when it is not empty. Browsers show their own wording, never this text.
    if (typeof event.returnValue === 'string') event.returnValue = 'unsaved changes';
  }
  target.addEventListener('beforeunload', onBeforeUnload);
  return () => target.removeEventListener('beforeunload', onBeforeUnload);
}
