// Keystroke to redrawn preview, in Chromium, with the built interface and a stand-in host bridge.
// Usage (from the repository root): npm run build -w ui && node bench/workspace/keystroke-bench.mjs
// Prints, for keys typed into three different fields, the time from each keydown to the end of the
// preview's redraw (the frame, drawn last) and to the next task after the key's own task (which
// may include the browser painting in between).
import { startPageBench } from "./serve-dist.mjs";

// Runs in the page before its scripts: a host bridge that stores nothing and a timer per key.
function instrument() {
  window.hostBridge = {
    invoke: (command) => Promise.resolve(command === "load_config" ? null : "ok"),
  };
  const samples = [];
  let redraws = 0;
  let keyAt = 0;
  let drawnAt = 0;
  // The frame is the last layer of every label, so its stroke ends the redraw.
  const stroke = CanvasRenderingContext2D.prototype.stroke;
  CanvasRenderingContext2D.prototype.stroke = function (...args) {
    stroke.apply(this, args);
    if (this.canvas.classList.contains("label-canvas")) drawnAt = performance.now();
  };
  const width = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, "width");
  Object.defineProperty(HTMLCanvasElement.prototype, "width", {
    ...width,
    set(value) {
      if (this.classList.contains("label-canvas")) redraws += 1;
      width.set.call(this, value);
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
          toDrawn: drawnAt - keyAt,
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
const { server, browser, close } = await startPageBench();
try {
  const page = await browser.newPage({ viewport: { width: 1220, height: 780 } });
  await page.addInitScript(instrument);
  await page.goto(server.url);
  await page.waitForSelector("canvas.label-canvas");
  const results = [];
  const fieldIn = (section, caption) => async () => {
    await page.click(`.nav-item:has-text("${section}")`);
    return page.locator(`.field:has(> span:text-is("${caption}")) input`);
  };
  const cases = [
    ["Top Text / Prefix (headline refitted)", fieldIn("Top Text", "Prefix")],
    ["Bottom Text / Prefix (headline, QR, bottom line)", fieldIn("Bottom Text", "Prefix")],
    ["Printer / Label width (number field)", fieldIn("Printer", "Label width")],
  ];
  for (const [name, locate] of cases) {
    const input = await locate();
    await input.click();
    await page.evaluate(() => (window.__keystrokeSamples.length = 0));
    const keys = name.includes("width") ? "2.45".repeat(10) : TEXT;
    for (const key of keys) await page.keyboard.type(key);
    await page.waitForTimeout(50);
    const samples = await page.evaluate(() => window.__keystrokeSamples.slice());
    const redrawn = samples.filter((s) => s.redrew);
    const sorted = (key) => redrawn.map((s) => s[key]).sort((a, b) => a - b);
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
