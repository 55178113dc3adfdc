// The script the host injects as `hostBridge`: what it sends for a call and
// how it settles the promise from the host's answer. It runs here against a
// fake fetch; the real channel is covered by the end-to-end tests.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import fc from "fast-check";
import { describe, expect, it } from "vitest";

const source = readFileSync(resolve(import.meta.dirname, "bridge_script.js"), "utf8");

interface Sent {
  url: string;
  method: string;
  contentType: string;
  body: string;
}

type Bridge = { invoke(command: unknown, args?: unknown, options?: unknown): Promise<unknown> };

/** Runs the script against a window whose fetch is `fetch`; gives that window. */
function installBridge(fetch: unknown): Record<string, unknown> {
  const listeners = new EventTarget();
  const window: Record<string, unknown> = {
    DataView,
    crypto: globalThis.crypto,
    fetch,
    addEventListener: listeners.addEventListener.bind(listeners),
    dispatchEvent: listeners.dispatchEvent.bind(listeners),
  };
  new Function("window", source)(window);
  return window;
}

function loadBridge(answer: (sent: Sent) => string = () => '1"ok"') {
  const sent: Sent[] = [];
  const window = installBridge(
    async (
      url: string,
      init: { method: string; headers: Record<string, string>; body: Uint8Array },
    ) => {
      const call = {
        url,
        method: init.method,
        contentType: init.headers["Content-Type"],
        body: new TextDecoder().decode(init.body),
      };
      sent.push(call);
      return { text: async () => answer(call) };
    },
  );
  // The settings load the script sends as it is installed; the tests below see only their own.
  const early = sent.splice(0, sent.length);
  return { bridge: window.hostBridge as Bridge, sent, early };
}

// What the host must receive: typed arrays as plain JSON arrays of numbers.
function reference(args: unknown): string {
  return JSON.stringify(args, (_, value) =>
    ArrayBuffer.isView(value) ? Array.from(value as Uint8Array, Number) : value,
  );
}

function bytes(count: number, seed = 7): Uint8ClampedArray {
  return Uint8ClampedArray.from({ length: count }, (_, i) => (i * seed) & 255);
}

describe("hostBridge call body", () => {
  const shared = new Uint8Array([0, 9, 10, 99, 100, 255]);
  const longBytes = Array.from(bytes(3000));
  it.each([
    ["no arguments", {}],
    ["strings and numbers", { ip: "192.0.2.1", port: 9100, note: 'ünïcödé \u2028 "quoted"' }],
    ["a byte image", { request: { imageData: bytes(5000), width: 50, height: 25 } }],
    [
      "typed arrays nested in arrays",
      { rows: [new Uint8Array([1, 2]), [new Uint8ClampedArray([3])], []] },
    ],
    ["the same array twice", { a: shared, b: { c: shared } }],
    [
      "wider and signed typed arrays",
      { s: new Int16Array([-300, 7]), f: new Float32Array([0.5, NaN]) },
    ],
    ["a long plain array of bytes", { imageData: longBytes }],
    ["a long plain array with -0", { imageData: [-0, ...longBytes] }],
    [
      "a long plain array that is not all bytes",
      { values: [...longBytes, 256], more: [...longBytes, 1.5] },
    ],
    [
      "values JSON drops or converts",
      { gone: undefined, when: new Date(0), fn: () => 1, list: [undefined] },
    ],
    ["a string that looks like an array token", { text: "\u0001lindra-array-0-0" }],
  ])("%s", async (_, args) => {
    const { bridge, sent } = loadBridge();
    await bridge.invoke("print_label", args);
    expect(sent).toHaveLength(1);
    expect(sent[0].method).toBe("POST");
    expect(sent[0].url).toBe("/.lindra-call");
    expect(sent[0].contentType).toBe("application/x-lindra-call");
    expect(sent[0].body).toBe(`"print_label"\n${reference(args)}`);
  });

  it("matches JSON.stringify for any mix of values and byte arrays", async () => {
    const leaf = fc.oneof(
      fc.string(),
      fc.integer(),
      fc.double(),
      fc.boolean(),
      fc.constant(null),
      fc.uint8Array({ maxLength: 40 }),
      fc.array(fc.integer({ min: 0, max: 255 }), { minLength: 1020, maxLength: 1030 }),
    );
    const value = fc.letrec((tie) => ({
      node: fc.oneof(
        { depthSize: "small" },
        leaf,
        fc.array(tie("node")),
        fc.dictionary(fc.string(), tie("node")),
      ),
    })).node;
    await fc.assert(
      fc.asyncProperty(fc.dictionary(fc.string(), value), async (args) => {
        const { bridge, sent } = loadBridge();
        await bridge.invoke("save_config", args);
        expect(sent[0].body).toBe(`"save_config"\n${reference(args)}`);
      }),
      { numRuns: 60 },
    );
    // Sixty random documents with kilobyte arrays: seconds on a busy machine.
  }, 30_000);

  it("sends the command name exactly, as a JSON string", async () => {
    const { bridge, sent } = loadBridge();
    await bridge.invoke("load_Config ", undefined);
    await bridge.invoke("line\nbreak", {});
    expect(sent.map((call) => call.body)).toEqual(['"load_Config "\n{}', '"line\\nbreak"\n{}']);
  });

  it("keeps each body intact until its answer, across calls that overlap or follow", async () => {
    // This fetch keeps the body it was given and reads it only when it answers.
    const pending: { body: Uint8Array; answer: () => void }[] = [];
    const received: string[] = [];
    const window = installBridge(
      (_url: string, init: { body: Uint8Array }) =>
        new Promise((resolve) => {
          pending.push({
            body: init.body,
            answer: () => {
              received.push(new TextDecoder().decode(init.body));
              resolve({ text: async () => '1"ok"' });
            },
          });
        }),
    );
    const bridge = window.hostBridge as Bridge;
    pending.splice(0, pending.length); // the settings load sent at installation stays unanswered
    const calls = [
      { imageData: bytes(6000, 3) },
      { imageData: bytes(5000, 11) },
      { imageData: bytes(4000, 5) },
      { imageData: bytes(7000, 13) },
    ];
    // Two calls in flight at once, then two in turn, each after the one before has answered.
    const first = bridge.invoke("print_label", calls[0]);
    const second = bridge.invoke("print_label", calls[1]);
    pending[1].answer();
    pending[0].answer();
    await Promise.all([first, second]);
    for (const args of calls.slice(2)) {
      const call = bridge.invoke("print_label", args);
      pending.at(-1)!.answer();
      await call;
    }
    expect(received).toEqual([1, 0, 2, 3].map((i) => `"print_label"\n${reference(calls[i])}`));
  });

  it("rejects arguments that have no JSON form without calling the host", async () => {
    const { bridge, sent } = loadBridge();
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    for (const args of [cyclic, { big: 1n }]) {
      const outcome = await bridge.invoke("save_config", args).then(
        () => "fulfilled",
        (error: unknown) => typeof error,
      );
      expect(outcome).toBe("string");
    }
    expect(sent).toHaveLength(0);
  });
});

describe("hostBridge answers", () => {
  it.each([
    ['1"Connection OK: 127.0.0.1:9100"', { fulfilled: "Connection OK: 127.0.0.1:9100" }],
    ["1null", { fulfilled: null }],
    [
      '1{"target":"t","bytes":3,"message":"m"}',
      { fulfilled: { target: "t", bytes: 3, message: "m" } },
    ],
    ['0"Command load_Config not found"', { rejected: "Command load_Config not found" }],
    [
      '0"invalid args `port` for command `test_connection`: \\u00e9"',
      { rejected: "invalid args `port` for command `test_connection`: é" },
    ],
  ])("%s settles the promise", async (answer, expected) => {
    const { bridge } = loadBridge(() => answer);
    const outcome = await bridge.invoke("x", {}).then(
      (value: unknown) => ({ fulfilled: value }),
      (error: unknown) => ({ rejected: error }),
    );
    expect(outcome).toEqual(expected);
  });

  it("rejects with a text when the host cannot be reached", async () => {
    const window = installBridge(async () => {
      throw new TypeError("Load failed");
    });
    await expect((window.hostBridge as Bridge).invoke("load_config", {})).rejects.toBe(
      "The host did not answer: Load failed",
    );
  });

  it("sends the settings load as it is installed, and gives its answer to the page's first load only", async () => {
    let loads = 0;
    const { bridge, sent, early } = loadBridge((call) =>
      call.body.startsWith('"load_config"') ? `1"file ${(loads += 1)}"` : '1"ok"',
    );
    expect(early.map((call) => call.body)).toEqual(['"load_config"\n{}']);
    await expect(bridge.invoke("load_config", {})).resolves.toBe("file 1");
    await expect(bridge.invoke("load_config")).resolves.toBe("file 2");
    expect(sent).toHaveLength(1);
  });

  it("gives a failed early load's error to the page's first load", async () => {
    const unreadable = "Could not read config.properties: stream did not contain valid UTF-8";
    const { bridge, sent } = loadBridge(() => `0${JSON.stringify(unreadable)}`);
    await expect(bridge.invoke("load_config", {})).rejects.toBe(unreadable);
    expect(sent).toHaveLength(0);
  });

  it.each([
    ["another command comes first", ["save_config", { contents: "x" }]],
    ["the first load carries arguments", ["load_config", { path: "elsewhere" }]],
  ])("asks again when %s", async (_case, [command, args]) => {
    let loads = 0;
    const { bridge, sent } = loadBridge((call) =>
      call.body.startsWith('"load_config"') ? `1"file ${(loads += 1)}"` : '1"ok"',
    );
    await bridge.invoke(command, args);
    // An answer read before a save would be stale: the load after it is sent anew.
    await expect(bridge.invoke("load_config", {})).resolves.toBe(
      command === "load_config" ? "file 3" : "file 2",
    );
    expect(sent.map((call) => call.body.slice(0, call.body.indexOf("\n")))).toEqual([
      JSON.stringify(command),
      '"load_config"',
    ]);
  });

  it("cannot be replaced by the page", () => {
    const window = installBridge(() => undefined);
    const original = window.hostBridge;
    expect(() => {
      "use strict";
      window.hostBridge = {};
    }).toThrow(TypeError);
    expect(window.hostBridge).toBe(original);
  });

  it("counts the key presses the user made, not those a script made up", () => {
    const window = installBridge(async () => ({ text: async () => '1"ok"' }));
    const bridge = window.hostBridge as { keysTaken(): number };
    const dispatch = window.dispatchEvent as (event: Event) => boolean;
    const key = (isTrusted: boolean) => {
      const event = new Event("keydown");
      Object.defineProperty(event, "isTrusted", { value: isTrusted });
      dispatch(event);
    };
    key(true);
    key(false);
    key(true);
    dispatch(new Event("keyup"));
    expect(bridge.keysTaken()).toBe(2);
  });
});
