// Figures of the real program under Xvfb, with the loopback printer stand-in (which closes its
// side at once when the stream ends, and answers the printer's status over SNMP with its printing
// phase at 0; a build without the status read skips it):
//   - click on "Print Displayed" to the last byte at the stand-in (default label; goal <= 25 ms),
//   - "Print All Loaded" with 100 rows (goal >= 20 labels/s).
// Start-up is measured by startup-bench (see bench/README.md).
// Build first (e.g. cmake --preset dev && cmake --build --preset dev), then from the repository
// root: LINDRA_BIN=build/dev/lindra npx vite-node bench/workspace/real-program-bench.ts
// Several builds, interleaved: npx vite-node bench/workspace/real-program-bench.ts [rounds]
//   old=/tmp/lindra-old new=build/ci/lindra
import { loadavg } from "node:os";

import { startLindra } from "../../tests/e2e/rig/lindra";
import { workspacePage } from "../../tests/e2e/rig/page";
import { startStandin, type Standin } from "../../tests/e2e/rig/standin";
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

/** Points the page at the stand-in, its SNMP agent too where the build reads the status. */
async function usePrinter(session: WebDriverSession, printer: Standin) {
  const page = workspacePage(session);
  const readsStatus = await session.execute<boolean>(
    `return [...document.querySelectorAll(".field span")].some((s) => s.textContent === "SNMP port");`,
  );
  await page.usePrinter(printer.port, readsStatus ? printer.snmpPort : undefined);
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
    await page.click("Printer");
    await usePrinter(session, printer);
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
    await page.click("Printer");
    await usePrinter(session, printer);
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

// Builds to compare, as name=binary pairs interleaved round by round (the first is the reference of
// the ratios); without any, LINDRA_BIN alone.
const args = process.argv.slice(2);
const rounds = Number(args.find((a) => /^\d+$/.test(a)) ?? 1);
const named = args
  .filter((a) => a.includes("="))
  .map((a): [string, string] => [a.slice(0, a.indexOf("=")), a.slice(a.indexOf("=") + 1)]);
const programs: [string, string | undefined][] = named.length > 0 ? named : [["lindra", undefined]];

interface Figures {
  clickToLastByte: number[];
  labelsPerSecond: number[];
}
const figures = new Map<string, Figures>(
  programs.map(([name]) => [name, { clickToLastByte: [], labelsPerSecond: [] }]),
);

async function measure(name: string, binary: string | undefined) {
  if (binary !== undefined) process.env.LINDRA_BIN = binary;
  // LINDRA_ARGS: extra options of a test build, e.g. --graphics=gpu to compare the GPU path.
  const lindra = await startLindra(
    undefined,
    (process.env.LINDRA_ARGS ?? "").split(" ").filter(Boolean),
  );
  try {
    const print = await printDisplayedFigures(lindra.session, 20);
    progress(`${name}: print displayed ${print.map(fmt).join(", ")} ms`);
    const batch = await batchFigures(lindra.session, 100);
    const mine = figures.get(name)!;
    mine.clickToLastByte.push(median(print));
    mine.labelsPerSecond.push(100 / (batch.ms / 1000));
  } finally {
    await lindra.stop();
  }
}

for (let round = 0; round < rounds; round += 1) {
  // Reversed every other round, so neither build always runs on a warmer machine.
  const order = round % 2 === 0 ? programs : [...programs].reverse();
  for (const [name, binary] of order) await measure(name, binary);
}

const [reference] = programs[0];
const referenceFigures = figures.get(reference)!;
console.log(
  `Real program under Xvfb, loopback printer stand-in, ${rounds} round(s); load ${loadavg()[0].toFixed(2)}:`,
);
console.table(
  [...figures].map(([name, f]) => ({
    build: name,
    "click Print Displayed -> last byte (goal <= 25 ms)": `${fmt(median(f.clickToLastByte))} ms`,
    "Print All Loaded, 100 rows (goal >= 20 labels/s)": `${median(f.labelsPerSecond).toFixed(1)} labels/s`,
    [`ratio to ${reference}`]:
      name === reference
        ? "1"
        : `${(median(f.clickToLastByte) / median(referenceFigures.clickToLastByte)).toFixed(2)} / ` +
          `${(median(f.labelsPerSecond) / median(referenceFigures.labelsPerSecond)).toFixed(2)}`,
  })),
);
