// The start-up benchmark's probe, injected into the Hub's page at document start after the page API. It
// prints two marks (milliseconds since the epoch) through the console, which the web process writes to
// its standard error:
//   first-script  the first page script started: the page's first script (the caption's) reads the root
//                 element among its first statements, and only page scripts read it through this getter;
//   drawn         the frame that holds the application cards and the recent rows has been drawn: a task
//                 queued from that frame's animation-frame callback runs once the frame's rendering
//                 update (style, layout, paint) is done.
(() => {
  const now = () => (performance.timeOrigin + performance.now()).toFixed(1);
  const mark = (name, detail = '') => console.info(`startup-mark ${name} ${now()}${detail}`);

  const getter = Object.getOwnPropertyDescriptor(Document.prototype, 'documentElement').get;
  let scriptSeen = false;
  Object.defineProperty(Document.prototype, 'documentElement', {
    configurable: true,
    enumerable: true,
    get() {
      if (!scriptSeen) {
        scriptSeen = true;
        mark('first-script');
      }
      return getter.call(this);
    },
  });

  const rows = () => document.querySelectorAll('#recentTable .recent-row').length;
  const cards = () => document.querySelectorAll('#appCards .app-card').length;
  const watcher = new MutationObserver(() => {
    if (rows() === 0 || cards() === 0) return;
    watcher.disconnect();
    requestAnimationFrame(() => setTimeout(() => mark('drawn', ` apps=${cards()} rows=${rows()}`)));
  });
  watcher.observe(document, { childList: true, subtree: true });
})();
