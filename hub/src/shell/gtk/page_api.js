// The page's API to the host, `UlvanorHost`, as the GTK shell injects it into the top frame of the
// embedded page, before any page script runs (injected_script.cpp):
//
//   (<this file>)(topFrameKey, granted);
//
// topFrameKey  text put before every message: the bridge answers no message without it, and only this
//              script, which runs in the top frame alone, knows it. Other frames of the page reach the
//              channel but not the key.
// granted      the shell commands granted to the page, [[name, [parameter keys in order]], ...], as the
//              host's command table lists them.
//
// It captures the message channel and the built-ins it relies on before any page script could replace
// them. The object it publishes is frozen and its global is neither writable nor configurable.
(topFrameKey, granted) => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.ulvanor;
  if (!channel || 'UlvanorHost' in window) return;

  const apply = Reflect.apply;
  const postMessage = channel.postMessage;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const NativePromise = Promise;
  const then = Promise.prototype.then;
  const NativeMap = Map;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapDelete = Map.prototype.delete;
  const freeze = Object.freeze;
  const create = Object.create;
  const defineProperty = Object.defineProperty;
  const NativeString = String;
  const reportError = console.error.bind(console);

  const errorText = (error) => {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return NativeString(error);
  };
  const rejected = (error) => new NativePromise((resolve, reject) => reject(error));

  // Answers arrive as {"ok":true,"value":...} or {"ok":false,"error":"..."}; an error rejects with
  // the host's text as a plain string.
  function invoke(command, args = {}) {
    return new NativePromise((resolve, reject) => {
      let message;
      try {
        message = stringify({ command, args });
      } catch (error) {
        reject(errorText(error));
        return;
      }
      apply(then, apply(postMessage, channel, [topFrameKey + message]), [
        (text) => {
          let answer;
          try {
            answer = parse(text);
          } catch (error) {
            reject('the host sent an answer that is not JSON');
            return;
          }
          if (answer.ok === true) resolve(answer.value);
          else reject(answer.error);
        },
        (error) => reject(errorText(error)),
      ]);
    });
  }

  let nextHandler = 1;
  const callbacks = new NativeMap();   // handler -> the page's callback
  const handlerOf = new NativeMap();   // the host's event id -> handler

  // "plugin:<area>|<operation>" becomes calls.<area>.<operation in camel case>, whose arguments are sent
  // under the command's parameter keys.
  const calls = { window: {}, event: {} };
  for (const [name, keys] of granted) {
    const [area, operation] = name.slice('plugin:'.length).split('|');
    const method = operation.replace(/_([a-z])/g, (underscore, letter) => letter.toUpperCase());
    if (!calls[area]) calls[area] = {};
    calls[area][method] = (...values) => {
      // No prototype: a setter the page put on Object.prototype never sees the arguments.
      const args = create(null);
      for (let i = 0; i < keys.length; i += 1) args[keys[i]] = values[i];
      return invoke(name, args);
    };
  }

  function unlisten(event, eventId) {
    const handler = apply(mapGet, handlerOf, [eventId]);
    apply(mapDelete, handlerOf, [eventId]);
    if (handler !== undefined) apply(mapDelete, callbacks, [handler]);
    return calls.event.unlisten(event, eventId);
  }

  function listen(event, callback) {
    if (typeof callback !== 'function') return rejected('the listener is not a function');
    const handler = nextHandler++;
    apply(mapSet, callbacks, [handler, callback]);
    return apply(then, calls.event.listen(event, handler), [
      (eventId) => {
        apply(mapSet, handlerOf, [eventId, handler]);
        return () => unlisten(event, eventId);
      },
      (error) => {
        apply(mapDelete, callbacks, [handler]);
        throw error;
      },
    ]);
  }

  function deliver(event, payload, targets) {
    for (let i = 0; i < targets.length; i += 1) {
      const callback = apply(mapGet, callbacks, [targets[i][1]]);
      if (typeof callback !== 'function') continue;
      try {
        callback({ event, id: targets[i][0], payload });
      } catch (error) {
        reportError(error);
      }
    }
  }

  const listenForPayload = (event, callback) => {
    if (typeof callback !== 'function') return rejected('the listener is not a function');
    return listen(event, (received) => callback(received.payload));
  };

  const windowApi = freeze({
    ...calls.window,
    setBackgroundColor: (r, g, b, a = 255) => calls.window.setBackgroundColor([r, g, b, a]),
    onResized: (callback) => listenForPayload('uv://resized', callback),
    onFocusChanged: (callback) => listenForPayload('uv://focus-changed', callback),
  });
  const eventApi = freeze({ ...calls.event, listen, unlisten });

  defineProperty(window, 'UlvanorHost', {
    value: freeze({ invoke, window: windowApi, event: eventApi }),
    enumerable: true,
  });
  defineProperty(window, '__ulvanorHostDeliver', { value: deliver });
  // Page scripts reach the host through UlvanorHost only: the raw channel is sealed off in this frame.
  // `window.webkit` itself cannot be removed, but the accessor to its handlers can be replaced.
  const noHandlers = freeze(Object.create(null));
  try {
    defineProperty(Object.getPrototypeOf(window.webkit), 'messageHandlers', {
      get: () => noHandlers,
      configurable: false,
    });
  } catch (error) {
    reportError(error);
  }
}
