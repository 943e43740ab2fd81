#include "shell/gtk/injected_script.hpp"

#include <string>

#include "shell/gtk/embedded_origin.hpp"

namespace hub::shell {

namespace {

// Runs at document start, before the page's own scripts, so it captures the message channel and the
// built-ins it relies on before anything could replace them. The object it publishes is frozen and its
// global is neither writable nor configurable.
constexpr const char* page_api_source = R"js((() => {
  'use strict';
  // Put before every message: the bridge answers no message without it, and only this script, which
  // runs in the top frame alone, knows it. Other frames of the page reach the channel but not the key.
  const topFrameKey = '@TOP_FRAME_KEY@';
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

  function unlisten(event, eventId) {
    const handler = apply(mapGet, handlerOf, [eventId]);
    apply(mapDelete, handlerOf, [eventId]);
    if (handler !== undefined) apply(mapDelete, callbacks, [handler]);
    return invoke('plugin:event|unlisten', { event, eventId });
  }

  function listen(event, callback) {
    if (typeof callback !== 'function') return rejected('the listener is not a function');
    const handler = nextHandler++;
    apply(mapSet, callbacks, [handler, callback]);
    return apply(then, invoke('plugin:event|listen', { event, handler }), [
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
  const windowCommand = (operation, args) => invoke('plugin:window|' + operation, args);

  const windowApi = freeze({
    startDragging: () => windowCommand('start_dragging', {}),
    startResizeDragging: (edge) => windowCommand('start_resize_dragging', { value: edge }),
    toggleMaximize: () => windowCommand('toggle_maximize', {}),
    minimize: () => windowCommand('minimize', {}),
    close: () => windowCommand('close', {}),
    isMaximized: () => windowCommand('is_maximized', {}),
    setBackgroundColor: (r, g, b, a = 255) => windowCommand('set_background_color', { color: [r, g, b, a] }),
    onResized: (callback) => listenForPayload('uv://resized', callback),
    onFocusChanged: (callback) => listenForPayload('uv://focus-changed', callback),
  });
  const eventApi = freeze({
    listen,
    unlisten,
    emit: (event, payload) => invoke('plugin:event|emit', { event, payload }),
    emitTo: (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload }),
  });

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
})();
)js";

}  // namespace

void install_page_api(WebKitUserContentManager* content, std::string_view top_frame_key) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge_channel, nullptr);

    std::string source = page_api_source;
    constexpr std::string_view key_placeholder = "@TOP_FRAME_KEY@";
    source.replace(source.find(key_placeholder), key_placeholder.size(), top_frame_key);

    const std::string embedded_pages = embedded_uri("*");
    const char* const allowed[] = {embedded_pages.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

}  // namespace hub::shell
