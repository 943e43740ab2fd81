import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bindCloseGuard, createDirtyTracker } from './close-guard.js';

test('a save clears only the edits it contains', () => {
  const cases = [
    {
      name: 'saved after the last edit',
      run: (t) => { t.edit(); t.saved('document', t.revision()); },
      dirty: [],
    },
    {
      name: 'edited while the save was in flight',
      run: (t) => { t.edit(); const r = t.revision(); t.edit(); t.saved('document', r); },
      dirty: ['document'],
    },
    {
      name: 'a save without a revision clears everything of its source',
      run: (t) => { t.edit(); t.edit(); t.saved(); },
      dirty: [],
    },
    {
      name: 'sources are independent',
      run: (t) => { t.edit('body'); const r = t.edit('notes'); t.edit('body'); t.saved('notes', r); },
      dirty: ['body'],
    },
    {
      name: 'discard drops a source without saving',
      run: (t) => { t.edit('a'); t.edit('b'); t.discard('a'); },
      dirty: ['b'],
    },
    {
      name: 'saving a clean source changes nothing',
      run: (t) => { t.saved('ghost', 1); },
      dirty: [],
    },
  ];
  for (const { name, run, dirty } of cases) {
    const tracker = createDirtyTracker();
    run(tracker);
    assert.deepEqual(tracker.dirtyKeys(), dirty, name);
    assert.equal(tracker.isDirty(), dirty.length > 0, name);
  }
});

test('subscribers hear when the page turns dirty or clean, once each time', () => {
  const tracker = createDirtyTracker();
  const heard = [];
  const unsubscribe = tracker.subscribe((dirty) => heard.push(dirty));
  tracker.edit('a');
  tracker.edit('b');
  tracker.saved('a');
  tracker.saved('b');
  tracker.edit('a');
  unsubscribe();
  tracker.saved('a');
  assert.deepEqual(heard, [true, false, true]);
});

test('the guard cancels beforeunload only while something is unsaved', () => {
  const page = new EventTarget();
  const tracker = createDirtyTracker();
  const unbind = bindCloseGuard(page, tracker);
  const leave = () => {
    const event = new Event('beforeunload', { cancelable: true });
    page.dispatchEvent(event);
    return event.defaultPrevented;
  };

  assert.equal(leave(), false, 'clean');
  tracker.edit();
  assert.equal(leave(), true, 'dirty');
  unbind();
  assert.equal(leave(), false, 'unbound');
});
