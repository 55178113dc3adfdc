// The preview's QR check: its own cost per run, and keystroke to redrawn preview with the check on
// against the same typing with the check held back, in Chromium with the built interface.
// Usage (from the repository root): npm run build -w ui && node bench/workspace/qr-check-bench.mjs
// Keys are typed at a human pace with pauses around the check's 300 ms delay, so that some keys
// land while a check runs. Latency runs from the key event's own time stamp (taken when the key
// was sent, before any busy main thread gets to it) to the end of the preview's redraw. The two
// modes alternate round by round; the ratio compares them.
import { startPageBench } from "./serve-dist.mjs";

// Runs in the page before its scripts, after serve-dist.mjs's stand-in host. The check is the
// page's only idle callback, and dropping them holds the check back. The callback only starts the
// check: its checker module (already evaluated after the first check) is awaited, so the check
// itself runs in a promise continuation right after. Microtasks queued from the callback run after
// that continuation and before any other task (a key typed meanwhile), so timing from the callback
// to them times the whole check and nothing else.
function instrument() {
  /** @type {QrCheckBench} */
  const bench = { checkOn: true, checkMs: [], samples: [] };
  window.__bench = bench;
  const idle = window.requestIdleCallback.bind(window);
  window.requestIdleCallback = (callback, options) =>
    idle((deadline) => {
      if (!bench.checkOn) return;
      const start = performance.now();
      callback(deadline);
      queueMicrotask(() => queueMicrotask(() => bench.checkMs.push(performance.now() - start)));
    }, options);
  let keyStamp = 0;
  document.addEventListener("keydown", (event) => (keyStamp = event.timeStamp), true);
  document.addEventListener(
    "input",
    () => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => bench.samples.push(window.labelDrawnAt - keyStamp);
      channel.port2.postMessage(0);
    },
    true,
  );
}

const ROUNDS = Number(process.env.ROUNDS ?? 6);
const KEYS_PER_ROUND = 24;
// Pauses between keys (ms): quick runs, and pauses that let the check start just before a key.
const GAPS = [60, 90, 120, 310, 330, 350, 380, 450];

const { openWorkspace, close } = await startPageBench();
try {
  const page = await openWorkspace(instrument);
  // A square well inside the label, so that every check decodes the symbol in full.
  await page.click('.nav-item:has-text("QR Code")');
  await page.locator('.field:has(> span:text-is("X dots")) input').fill("500");
  /** @param {number[]} values */
  const stats = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    /** @param {number} q */
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { n: sorted.length, median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
  };
  /** @param {string} name @param {ReturnType<typeof stats>} s */
  const row = (name, s) => ({
    case: name,
    samples: s.n,
    "median ms": s.median.toFixed(2),
    "p95 ms": s.p95.toFixed(2),
    "max ms": s.max.toFixed(2),
  });
  const table = [];
  const ratios = [];
  // Typing into the bottom prefix changes the code on every key; the top prefix leaves it as is.
  for (const section of ["Bottom Text", "Top Text"]) {
    await page.click(`.nav-item:has-text("${section}")`);
    const prefix = page.locator('.field:has(> span:text-is("Prefix")) input');
    await prefix.click();
    /** @type {{ on: number[], off: number[] }} */
    const results = { on: [], off: [] };
    await page.evaluate(() => (window.__bench.checkMs.length = 0));
    let gap = 0;
    for (let round = 0; round < 2 * ROUNDS; round += 1) {
      const mode = round % 2 === 0 ? "on" : "off";
      await page.evaluate((on) => (window.__bench.checkOn = on), mode === "on");
      await prefix.fill(section === "Top Text" ? "" : "PN-T");
      await page.waitForTimeout(600);
      await page.evaluate(() => (window.__bench.samples.length = 0));
      for (let k = 0; k < KEYS_PER_ROUND; k += 1) {
        await page.keyboard.type("abcdefgh"[k % 8]);
        await page.waitForTimeout(GAPS[gap++ % GAPS.length]);
      }
      results[mode].push(...(await page.evaluate(() => window.__bench.samples.slice())));
    }
    const checkMs = await page.evaluate(() => window.__bench.checkMs.slice());
    const on = stats(results.on);
    const off = stats(results.off);
    table.push(
      row(`${section} prefix: keystroke -> preview, check on`, on),
      row(`${section} prefix: keystroke -> preview, check held back`, off),
      row(`${section} prefix: one QR check`, stats(checkMs)),
    );
    ratios.push(
      `${section} prefix, on/off: median ${(on.median / off.median).toFixed(2)}, p95 ${(on.p95 / off.p95).toFixed(2)}`,
    );
  }
  console.log("QR check, label of default size (Chromium, 720 x 300 dots, QR at x 500):");
  console.table(table);
  console.log(ratios.join("\n"));
  console.log("Goal: keystroke -> preview <= 8 ms.");
} finally {
  await close();
}
