// Injected into the top frame before the document's own scripts run. Defines
// `hostBridge.invoke(command, args, options)`, which sends one command call to
// the host and gives a promise of its answer: fulfilled with the success value
// or rejected with the error value (a text). The settings load is sent at once
// (see the end).
//
// Wire form (see call_wire.h): the command name as a JSON string, a newline and
// the JSON text of the arguments, sent as UTF-8 bytes in a POST to the private
// scheme; the answer is "1" or "0" followed by the value's JSON text. Typed
// arrays anywhere inside the arguments become JSON arrays of integers. Byte
// arrays, and long plain arrays of byte values (the label image), are written
// digit by digit straight into the output bytes, far faster than
// JSON.stringify plus TextEncoder on a text of several megabytes.
(function (global) {
  "use strict";
  const CALL_URL = "/.lindra-call";
  const CALL_CONTENT_TYPE = "application/x-lindra-call";
  const fetchCall = global.fetch.bind(global);
  const textEncoder = new TextEncoder();
  const DataViewType = global.DataView;
  // Shorter plain arrays are not worth scanning for the fast path.
  const PLAIN_FAST_PATH_MIN_LENGTH = 1024;

  // "N," for each byte value N as one little-endian 32-bit word (unused bytes
  // zero), and its length with the comma: one store writes a whole value.
  const CODES = new Uint32Array(256);
  const CODE_LENGTHS = new Uint8Array(256);
  for (let value = 0; value < 256; value += 1) {
    const text = value + ",";
    let word = 0;
    for (let k = text.length - 1; k >= 0; k -= 1) word = word * 256 + text.charCodeAt(k);
    CODES[value] = word;
    CODE_LENGTHS[value] = text.length;
  }

  // The last large call body, kept for the next one once the host has answered
  // (the label image gives a body of several megabytes a print).
  let spareBody = null;

  function isTypedArray(value) {
    return ArrayBuffer.isView(value) && !(value instanceof DataViewType);
  }

  function isByteArray(value) {
    return value instanceof Uint8Array || value instanceof Uint8ClampedArray;
  }

  function holdsOnlyByteValues(array) {
    for (let i = 0; i < array.length; i += 1) {
      const item = array[i];
      if (typeof item !== "number" || (item & 255) !== item) return false;
    }
    return true;
  }

  // Plain assignment would treat a key "__proto__" as the prototype.
  function defineOwn(target, key, value) {
    Object.defineProperty(target, key, {
      value,
      writable: true,
      enumerable: true,
      configurable: true,
    });
  }

  function copyOwnProperties(source, keys) {
    const copy = {};
    for (const key of keys) defineOwn(copy, key, source[key]);
    return copy;
  }

  function randomNonce() {
    const words = new Uint32Array(2);
    global.crypto.getRandomValues(words);
    return words[0].toString(36) + words[1].toString(36);
  }

  // Returns value with every array that gets special treatment replaced by a
  // unique token string, copying only the containers on the way to one.
  // Objects with their own toJSON are left to JSON.stringify.
  function substituteArrays(value, found, tokenPrefix, onPath) {
    if (typeof value !== "object" || value === null) return value;
    if (isTypedArray(value)) {
      found.push({ array: value, asBytes: isByteArray(value) });
      return tokenPrefix + (found.length - 1);
    }
    if (typeof value.toJSON === "function" || onPath.has(value)) return value;
    if (
      Array.isArray(value) &&
      value.length >= PLAIN_FAST_PATH_MIN_LENGTH &&
      holdsOnlyByteValues(value)
    ) {
      found.push({ array: value, asBytes: true });
      return tokenPrefix + (found.length - 1);
    }
    onPath.add(value);
    let copy = null;
    const keys = Array.isArray(value) ? null : Object.keys(value);
    const count = keys === null ? value.length : keys.length;
    for (let i = 0; i < count; i += 1) {
      const key = keys === null ? i : keys[i];
      const item = value[key];
      if (typeof item !== "object" || item === null) continue;
      const replaced = substituteArrays(item, found, tokenPrefix, onPath);
      if (replaced !== item) {
        if (copy === null) copy = keys === null ? value.slice() : copyOwnProperties(value, keys);
        defineOwn(copy, key, replaced);
      }
    }
    onPath.delete(value);
    return copy === null ? value : copy;
  }

  // Writes "[a,b,...]"; each value is written with a comma after it, and the
  // last comma becomes the closing bracket.
  // `view` is a DataView over `out`; `out` has room for 4 bytes a value plus 2.
  function writeByteValues(array, out, view, start) {
    let p = start;
    out[p++] = 0x5b; // [
    const length = array.length;
    for (let i = 0; i < length; i += 1) {
      const value = array[i];
      view.setUint32(p, CODES[value], true);
      p += CODE_LENGTHS[value];
    }
    if (length === 0) p += 1;
    out[p - 1] = 0x5d; // ]
    return p;
  }

  // A body buffer of at least `size` bytes: the spare one when it is free and
  // large enough. It is handed back by releaseBody once its call has answered.
  function takeBody(size) {
    if (spareBody !== null && spareBody.length >= size) {
      const body = spareBody;
      spareBody = null;
      return body;
    }
    return new Uint8Array(size);
  }

  function releaseBody(body) {
    if (spareBody === null || spareBody.length < body.length) spareBody = body;
  }

  // UTF-8 bytes of prefix followed by the JSON text of args, as `body`; `buffer`
  // is the pooled buffer under it, or null.
  function encodeCall(prefix, args) {
    const found = [];
    const tokenPrefix = "\u0001lindra-array-" + randomNonce() + "-";
    const substituted = substituteArrays(args, found, tokenPrefix, new Set());
    const text = JSON.stringify(substituted);
    if (text === undefined) throw new TypeError("command arguments cannot be written as JSON");
    if (found.length === 0) return { body: textEncoder.encode(prefix + text), buffer: null };

    // Split the text around the quoted tokens; each array's JSON replaces one.
    const pieces = []; // encoded text, or an array of byte values to write
    const quotedPrefix = JSON.stringify(tokenPrefix).slice(0, -1);
    let size = 0;
    const addText = (part) => {
      const bytes = textEncoder.encode(part);
      pieces.push({ bytes });
      size += bytes.length;
    };
    let from = 0;
    let head = prefix;
    for (;;) {
      const at = text.indexOf(quotedPrefix, from);
      if (at < 0) break;
      const close = text.indexOf('"', at + quotedPrefix.length);
      const entry = found[Number(text.slice(at + quotedPrefix.length, close))];
      addText(head + text.slice(from, at));
      head = "";
      if (entry.asBytes) {
        pieces.push({ values: entry.array });
        size += entry.array.length * 4 + 2;
      } else {
        addText(JSON.stringify(Array.from(entry.array, Number)));
      }
      from = close + 1;
    }
    addText(head + text.slice(from));

    const out = takeBody(size);
    const view = new DataViewType(out.buffer, out.byteOffset, out.byteLength);
    let p = 0;
    for (const piece of pieces) {
      if (piece.values) {
        p = writeByteValues(piece.values, out, view, p);
      } else {
        out.set(piece.bytes, p);
        p += piece.bytes.length;
      }
    }
    return { body: out.subarray(0, p), buffer: out };
  }

  function decodeAnswer(answer) {
    const value = JSON.parse(answer.slice(1));
    if (answer[0] === "1") return value;
    throw value;
  }

  function describe(error) {
    return String(error && error.message ? error.message : error);
  }

  function invoke(command, args, options) {
    void options; // passed through by the interface; the host takes none
    let encoded;
    try {
      encoded = encodeCall(JSON.stringify(String(command)) + "\n", args === undefined ? {} : args);
    } catch (error) {
      return Promise.reject(describe(error));
    }
    // The buffer is reused only after the host has answered, when the body has
    // surely been sent, whatever the fetch does with it meanwhile.
    const release = () => {
      if (encoded.buffer !== null) releaseBody(encoded.buffer);
    };
    return fetchCall(CALL_URL, {
      method: "POST",
      headers: { "Content-Type": CALL_CONTENT_TYPE },
      body: encoded.body,
      cache: "no-store",
    }).then(
      (response) => {
        release();
        return response.text().then(decodeAnswer);
      },
      (error) => {
        release();
        return Promise.reject("The host did not answer: " + describe(error));
      },
    );
  }

  // Every page of the program asks for its settings first. The call goes out as
  // the document starts, so the answer is on its way while the interface script
  // loads. The page's first call takes it if that call is the same load; any
  // other first call drops it, so an answer from before a save is never given
  // out.
  const EARLY_COMMAND = "load_config";
  let early = null;
  try {
    early = invoke(EARLY_COMMAND, {});
    early.catch(() => {}); // a page that never takes it has no failure to hear of
  } catch {
    early = null;
  }

  function isEmptyArgs(args) {
    return (
      args === undefined ||
      (args !== null && typeof args === "object" && Object.keys(args).length === 0)
    );
  }

  function invokeTakingEarly(command, args, options) {
    const taken = early;
    early = null;
    if (taken !== null && command === EARLY_COMMAND && isEmptyArgs(args)) return taken;
    return invoke(command, args, options);
  }

  // Key presses this document has received. The host holds a click or a close back until the
  // page has taken in every key typed before it (WebKit hands keys over one at a time, and a
  // click would otherwise overtake those still waiting).
  let keysTaken = 0;
  global.addEventListener(
    "keydown",
    (event) => {
      if (event.isTrusted) keysTaken += 1;
    },
    true,
  );

  Object.defineProperty(global, "hostBridge", {
    value: Object.freeze({ invoke: invokeTakingEarly, keysTaken: () => keysTaken }),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})(window);
