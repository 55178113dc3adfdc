// Round trip of a large command call in the real web view: the page encodes a
// call whose arguments hold a label image of 864,000 byte values, the host
// parses it and answers. Run with bench/bridge_roundtrip.sh; prints medians.
// The call is test_connection to a closed loopback port with the image under
// an extra key, which the host parses and then ignores.
import { afterAll, beforeAll, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "../tests/e2e/rig/lindra";
import { freeLoopbackPort } from "../tests/e2e/rig/processes";

const IMAGE_BYTES = 864_000; // RGBA of a default label, 720 x 300 dots
const ROUNDS = Number(process.env.BRIDGE_BENCH_ROUNDS ?? 21);

let lindra: RunningLindra;

beforeAll(async () => {
  lindra = await startLindra();
  await lindra.session.setScriptTimeout(300_000);
});

afterAll(async () => {
  await lindra?.stop();
});

interface Figures {
  [name: string]: { median: number; min: number; max: number; answer: unknown };
}

it("measures the bridge round trip", async () => {
  const closedPort = await freeLoopbackPort();
  const figures = await lindra.session.executeAsync<Figures>(
    `const [port, size, rounds] = args;
     const typed = new Uint8ClampedArray(size);
     for (let i = 0; i < size; i += 1) typed[i] = (i * 37 + (i >> 9)) & 255;
     const plain = Array.from(typed);
     const encodedUnknownCall = new TextEncoder().encode(
       '"no_such_command"\\n' + JSON.stringify({ ip: "127.0.0.1", port, imageData: plain }));
     const call = (command, extra) => hostBridge.invoke(command, { ip: "127.0.0.1", port, imageData: extra })
       .then((value) => ({ fulfilled: value }), (error) => ({ rejected: error }));
     const cases = {
       "test_connection, image as Uint8ClampedArray": () => call("test_connection", typed),
       "test_connection, image as plain array": () => call("test_connection", plain),
       "unknown command, image as Uint8ClampedArray (no host parse)": () => call("no_such_command", typed),
       "test_connection, no image": () => call("test_connection", undefined),
       "transfer only: pre-encoded call body, unknown command": () =>
         fetch("/.lindra-call", {
           method: "POST",
           headers: { "Content-Type": "application/x-lindra-call" },
           body: encodedUnknownCall,
         }).then((response) => response.text()),
     };
     const figures = {};
     for (const [name, run] of Object.entries(cases)) {
       for (let w = 0; w < 3; w += 1) await run(); // warm up the JIT and the heap
       const times = [];
       let answer;
       for (let r = 0; r < rounds; r += 1) {
         const start = performance.now();
         answer = await run();
         times.push(performance.now() - start);
       }
       times.sort((a, b) => a - b);
       figures[name] = { median: times[times.length >> 1], min: times[0], max: times[times.length - 1], answer };
     }
     return figures;`,
    [closedPort, IMAGE_BYTES, ROUNDS],
  );

  const lines = [`bridge round trip in the real web view, ${ROUNDS} rounds each (ms):`];
  for (const [name, f] of Object.entries(figures)) {
    lines.push(
      `  ${name.padEnd(60)} median ${f.median.toFixed(1).padStart(7)}  min ${f.min.toFixed(1).padStart(7)}  max ${f.max.toFixed(1).padStart(7)}`,
    );
  }
  process.stdout.write(lines.join("\n") + "\n");

  // The host really parsed and ran the call: a refused connection, not a refusal of the arguments.
  const refused = {
    rejected: expect.stringMatching(
      new RegExp(`^Could not connect to 127\\.0\\.0\\.1:${closedPort}`),
    ),
  };
  expect(figures["test_connection, image as Uint8ClampedArray"].answer).toEqual(refused);
  expect(figures["test_connection, image as plain array"].answer).toEqual(refused);
});
