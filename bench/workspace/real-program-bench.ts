// Figures of the real program under Xvfb, with the loopback printer stand-in:
//   - click on "Print Displayed" to the last byte at the stand-in (default label; goal <= 80 ms),
//   - "Print All Loaded" with 100 rows (goal >= 20 labels/s).
// Start-up is measured by startup-bench (see bench/README.md).
// Build first (e.g. cmake --preset dev && cmake --build --preset dev), then from the repository
// root: LINDRA_BIN=build/dev/lindra npx vite-node bench/workspace/real-program-bench.ts
import { startLindra } from "../../tests/e2e/rig/lindra";
import { workspacePage } from "../../tests/e2e/rig/page";
import { startStandin } from "../../tests/e2e/rig/standin";
import { type WebDriverSession } from "../../tests/e2e/rig/webdriver";

const sorted = (values: number[]) => [...values].sort((a, b) => a - b);
const median = (values: number[]) => sorted(values)[Math.floor(values.length / 2)];
const fmt = (ms: number) => ms.toFixed(1);
const progress = (text: string) => process.stderr.write(`${text}\n`);

/** Clicks a button in the page and gives the wall-clock time of the click (ms since the epoch). */
function clickAt(session: WebDriverSession, text: string) {
  return session.execute<number>(
    `const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     const at = performance.timeOrigin + performance.now();
     b.click();
     return at;`,
    [text],
  );
}

/** Clicks a button and resolves when the status line reads `done`, with the elapsed ms. */
function clickUntilStatus(session: WebDriverSession, text: string, done: string) {
  return session.executeAsync<number>(
    `const [text, done] = args;
     const status = document.querySelector(".status-bar");
     const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text);
     const start = performance.now();
     return new Promise((resolve) => {
       const observer = new MutationObserver(() => {
         if (status.textContent === done) { observer.disconnect(); resolve(performance.now() - start); }
       });
       observer.observe(status, { childList: true, characterData: true, subtree: true });
       b.click();
     });`,
    [text, done],
  );
}

async function printDisplayedFigures(session: WebDriverSession, rounds: number) {
  const printer = await startStandin();
  try {
    const page = workspacePage(session);
    await page.usePrinter(printer.port);
    const latencies: number[] = [];
    for (let i = 1; i <= rounds; i += 1) {
      // A click while the page still handles the previous answer (busy) would be ignored.
      while (
        await session.execute<boolean>(
          `return [...document.querySelectorAll("button")]
             .find((b) => b.textContent.trim() === "Print Displayed")?.disabled ?? true;`,
        )
      )
        await new Promise((r) => setTimeout(r, 5));
      const clickedAt = await clickAt(session, "Print Displayed");
      const deadline = Date.now() + 15000;
      while (printer.closed().length < i) {
        if (Date.now() > deadline)
          throw new Error(`print ${i} did not arrive: ${await page.status()}`);
        await new Promise((r) => setTimeout(r, 1));
      }
      latencies.push(Date.now() - clickedAt);
      await new Promise((r) => setTimeout(r, 50));
    }
    return latencies;
  } finally {
    await printer.stop();
  }
}

async function batchFigures(session: WebDriverSession, rows: number) {
  const printer = await startStandin();
  try {
    const page = workspacePage(session);
    await page.usePrinter(printer.port);
    await page.click("Batch");
    const tops = Array.from({ length: rows }, (_, i) => `Part ${i + 1} of the shelf`).join("\n");
    const bottoms = Array.from({ length: rows }, (_, i) => String(i + 1)).join("\n");
    await page.fill("Top text rows", tops);
    await page.fill("Bottom text rows", bottoms);
    await session.setScriptTimeout(120000);
    const ms = await clickUntilStatus(
      session,
      "Print All Loaded",
      `Batch complete: sent ${rows} labels.`,
    );
    return { ms, connections: printer.closed().length };
  } finally {
    await printer.stop();
  }
}

{
  // LINDRA_ARGS: extra options of a test build, e.g. --graphics=gpu to compare the GPU path.
  const lindra = await startLindra(
    undefined,
    (process.env.LINDRA_ARGS ?? "").split(" ").filter(Boolean),
  );
  try {
    const print = await printDisplayedFigures(lindra.session, 20);
    progress(`print displayed: ${print.map(fmt).join(", ")} ms`);
    const batch = await batchFigures(lindra.session, 100);
    console.log("Real program under Xvfb, loopback printer stand-in:");
    console.table([
      {
        figure: "click Print Displayed -> last byte at stand-in (goal <= 80 ms)",
        median: `${fmt(median(print))} ms`,
        spread: `${fmt(sorted(print)[0])}..${fmt(sorted(print).at(-1)!)} ms over ${print.length}`,
      },
      {
        figure: "Print All Loaded, 100 rows (goal >= 20 labels/s)",
        median: `${(100 / (batch.ms / 1000)).toFixed(1)} labels/s`,
        spread: `${fmt(batch.ms)} ms for ${batch.connections} connections`,
      },
    ]);
  } finally {
    await lindra.stop();
  }
}
