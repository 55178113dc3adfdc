// Where the time of one "Print Displayed" goes in the real program under Xvfb, with the loopback
// printer stand-in. The page's own functions are wrapped to note when each step starts or ends:
//   click -> pixels read back (render) -> read back done -> call body encoded -> answer received
//   -> answer read -> status line shows the result,
// and the stand-in's report of the closed connection gives the last byte (node's clock).
// From the repository root:
//   LINDRA_BIN=build/<dir>/lindra npx vite-node bench/workspace/print-breakdown-bench.ts
// PRINT_ROUNDS (default 30) sets the number of prints; the first WARM_UP (default 5) are dropped.
import { startLindra } from "../../tests/e2e/rig/lindra";
import { workspacePage } from "../../tests/e2e/rig/page";
import { startStandin } from "../../tests/e2e/rig/standin";

const ROUNDS = Number(process.env.PRINT_ROUNDS ?? 30);
const WARM_UP = Number(process.env.WARM_UP ?? 5);

const sorted = (values: number[]) => [...values].sort((a, b) => a - b);
const median = (values: number[]) => sorted(values)[Math.floor(values.length / 2)];

// Wraps getImageData, the bridge's last step of encoding (subarray of the body) and
// Response.text, each noting the time in window.__printNotes.
const INSTRUMENT = `
  const notes = (window.__printNotes = []);
  const note = (name) => notes.push([name, performance.now()]);
  for (const proto of [CanvasRenderingContext2D.prototype, globalThis.OffscreenCanvasRenderingContext2D?.prototype]) {
    if (!proto) continue;
    const get = proto.getImageData;
    proto.getImageData = function (...a) {
      note("rendered");
      const data = get.apply(this, a);
      note("read back");
      return data;
    };
  }
  const sub = Uint8Array.prototype.subarray;
  Uint8Array.prototype.subarray = function (...a) {
    const part = sub.apply(this, a);
    if (this.length > 100000) note("encoded");
    return part;
  };
  const text = Response.prototype.text;
  Response.prototype.text = function () {
    note("answer arrived");
    return text.call(this).then((t) => { note("answer read"); return t; });
  };
  const status = document.querySelector(".status-bar");
  new MutationObserver(() => {
    if (status.textContent.startsWith("Print data sent")) note("status shown");
  }).observe(status, { childList: true, characterData: true, subtree: true });
`;

const STEPS = ["rendered", "read back", "encoded", "answer arrived", "answer read", "status shown"];

async function main() {
  const lindra = await startLindra();
  const printer = await startStandin();
  try {
    const session = lindra.session;
    const page = workspacePage(session);
    await page.usePrinter(printer.port);
    await session.execute<void>(INSTRUMENT);
    const rows: Record<string, number>[] = [];
    for (let i = 1; i <= ROUNDS; i += 1) {
      const [origin, clicked] = await session.execute<[number, number]>(
        `window.__printNotes.length = 0;
         const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Print Displayed");
         const at = performance.now();
         b.click();
         return [performance.timeOrigin, at];`,
      );
      const deadline = Date.now() + 15000;
      while (printer.closed().length < i) {
        if (Date.now() > deadline) throw new Error(`print ${i} did not arrive`);
        await new Promise((r) => setTimeout(r, 1));
      }
      const lastByte = Date.now() - origin - clicked;
      let notes: [string, number][] = [];
      while (Date.now() < deadline) {
        notes = await session.execute<[string, number][]>("return window.__printNotes");
        if (notes.some(([name]) => name === "status shown")) break;
        await new Promise((r) => setTimeout(r, 5));
      }
      const row: Record<string, number> = { "last byte": lastByte };
      for (const [name, at] of notes) if (!(name in row)) row[name] = at - clicked;
      rows.push(row);
      process.stderr.write(
        `print ${i}: ${[...STEPS, "last byte"].map((s) => `${s} ${row[s]?.toFixed(1)}`).join(", ")}\n`,
      );
      await new Promise((r) => setTimeout(r, 100));
    }
    const kept = rows.slice(WARM_UP);
    const table = [];
    let previous = "click";
    for (const step of STEPS) {
      const at = kept.map((r) => r[step]);
      const before = kept.map((r) => r[step] - (previous === "click" ? 0 : r[previous]));
      table.push({
        step: `${previous} -> ${step}`,
        "median ms": median(before).toFixed(1),
        "min..max ms": `${sorted(before)[0].toFixed(1)}..${sorted(before).at(-1)!.toFixed(1)}`,
        "since click (median)": median(at).toFixed(1),
      });
      previous = step;
    }
    const last = kept.map((r) => r["last byte"]);
    table.push({
      step: "click -> last byte at stand-in",
      "median ms": median(last).toFixed(1),
      "min..max ms": `${sorted(last)[0].toFixed(1)}..${sorted(last).at(-1)!.toFixed(1)}`,
      "since click (median)": median(last).toFixed(1),
    });
    console.log(
      `One "Print Displayed" in the real program, ${kept.length} prints after ${WARM_UP} warm-up:`,
    );
    console.table(table);
  } finally {
    await printer.stop();
    await lindra.stop();
  }
}

await main();
