// Keystroke to redrawn preview, in Chromium, with the built interface and a stand-in host bridge.
// Usage (from the repository root): npm run build -w ui && node bench/workspace/keystroke-bench.mjs
// Prints, for keys typed into three different fields, the time from each keydown to the end of the
// preview's redraw (the frame, drawn last) and to the next task after the key's own task (which
// may include the browser painting in between).
import { startPageBench } from "./serve-dist.mjs";

// Runs in the page before its scripts, after serve-dist.mjs's stand-in host: a timer per key.
function instrument() {
  /** @type {KeystrokeSample[]} */
  const samples = [];
  let redraws = 0;
  let keyAt = 0;
  const { set: setWidth, ...width } =
    Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, "width") ?? {};
  if (!setWidth) throw new Error("the canvas width has no setter");
  Object.defineProperty(HTMLCanvasElement.prototype, "width", {
    ...width,
    set(value) {
      if (this.classList.contains("label-canvas")) redraws += 1;
      setWidth.call(this, value);
    },
  });
  document.addEventListener("keydown", () => (keyAt = performance.now()), true);

  document.addEventListener(
    "input",
    () => {
      const before = redraws;
      const channel = new MessageChannel();
      // Delivered after the input task and its microtasks, Preact's render among them.
      channel.port1.onmessage = () =>
        samples.push({
          toDrawn: window.labelDrawnAt - keyAt,
          toTaskEnd: performance.now() - keyAt,
          redrew: redraws > before,
        });
      channel.port2.postMessage(0);
    },
    true,
  );
  window.__keystrokeSamples = samples;
}

const TEXT = "PN-T 32mm end mill cutter with long shank";
const { openWorkspace, close } = await startPageBench();
try {
  const page = await openWorkspace(instrument);
  const results = [];
  /** @param {string} section @param {string} caption */
  const fieldIn = (section, caption) => async () => {
    await page.click(`.nav-item:has-text("${section}")`);
    return page.locator(`.field:has(> span:text-is("${caption}")) input`);
  };
  const cases = /** @type {const} */ ([
    ["Top Text / Prefix (headline refitted)", fieldIn("Top Text", "Prefix")],
    ["Bottom Text / Prefix (headline, QR, bottom line)", fieldIn("Bottom Text", "Prefix")],
    ["Printer / Label width (number field)", fieldIn("Printer", "Label width")],
  ]);
  for (const [name, locate] of cases) {
    const input = await locate();
    await input.click();
    await page.evaluate(() => (window.__keystrokeSamples.length = 0));
    const keys = name.includes("width") ? "2.45".repeat(10) : TEXT;
    for (const key of keys) await page.keyboard.type(key);
    await page.waitForTimeout(50);
    const samples = await page.evaluate(() => window.__keystrokeSamples.slice());
    const redrawn = samples.filter((s) => s.redrew);
    /** @param {"toDrawn" | "toTaskEnd"} key */
    const sorted = (key) => redrawn.map((s) => s[key]).sort((a, b) => a - b);
    /** @param {number[]} ms @param {number} q */
    const pick = (ms, q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))].toFixed(2);
    const drawn = sorted("toDrawn");
    const taskEnd = sorted("toTaskEnd");
    results.push({
      case: name,
      keys: samples.length,
      redrawn: redrawn.length,
      "drawn median ms": pick(drawn, 0.5),
      "drawn p95 ms": pick(drawn, 0.95),
      "next task median ms": pick(taskEnd, 0.5),
    });
  }
  console.log("Keystroke to redrawn preview (Chromium, 720 x 300 dots; goal <= 8 ms):");
  console.table(results);
} finally {
  await close();
}
