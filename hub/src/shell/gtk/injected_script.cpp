#include "shell/gtk/injected_script.hpp"

#include <string>

#include "core/json.hpp"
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

  // The shell commands granted to this page, [name, [parameter keys in order]], as the host's command
  // table lists them: "plugin:<area>|<operation>" becomes calls.<area>.<operation in camel case>, whose
  // arguments are sent under the keys.
  const granted = ULVANOR_GRANTED_COMMANDS;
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
})();
)js";

constexpr std::string_view granted_placeholder = "ULVANOR_GRANTED_COMMANDS";

std::string page_api_for(const bridge::CommandTable& commands) {
    Json granted = Json::array();
    for (const bridge::Command* command : commands.granted_to_page()) {
        Json keys = Json::array();
        for (const bridge::Param& param : command->params) keys.push_back(std::string(param.key));
        granted.push_back(Json::array({std::string(command->name), std::move(keys)}));
    }
    std::string source = page_api_source;
    // ASCII-only JSON is also valid JavaScript source.
    source.replace(source.find(granted_placeholder), granted_placeholder.size(),
                   granted.dump(-1, ' ', true, Json::error_handler_t::replace));
    return source;
}

}  // namespace

void install_page_api(WebKitUserContentManager* content, const bridge::CommandTable& commands,
                      std::string_view top_frame_key) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge_channel, nullptr);

    std::string source = page_api_for(commands);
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
