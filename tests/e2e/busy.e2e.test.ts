// While the host waits on a printer, the window stays live: the page answers at once, shows the
// action's status text, and a second real click on the disabled button starts nothing.
import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { startStandin, standinAvailable } from "./rig/standin";
import { clickInWindow, hasDesktopTools, windowsTitled } from "./rig/x11";

let lindra: RunningLindra;

beforeAll(async () => {
  lindra = await startLindra();
});

afterAll(async () => {
  await lindra?.stop();
});

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/**
 * Local ports of this machine's IPv4 sockets connecting or connected to 127.0.0.1:`port` (also
 * those whose handshake the stand-in never completes, which it cannot count itself).
 */
function connectingPorts(port: number): Set<number> {
  const remote = `0100007F:${port.toString(16).toUpperCase().padStart(4, "0")}`;
  const ports = new Set<number>();
  for (const line of readFileSync("/proc/net/tcp", "utf8").split("\n").slice(1)) {
    const [, local, peer, state] = line.trim().split(/\s+/);
    // 01: established, 02: handshake sent
    if (peer === remote && (state === "01" || state === "02"))
      ports.add(parseInt(local.split(":")[1], 16));
  }
  return ports;
}

/** Every connection attempt to the port from now on, sampled until `stop`. */
function watchAttempts(port: number) {
  const before = connectingPorts(port); // the stand-in's own connections to its listener
  const seen = new Set<number>();
  const timer = setInterval(() => {
    for (const p of connectingPorts(port)) if (!before.has(p)) seen.add(p);
  }, 5);
  return { count: () => seen.size, stop: () => clearInterval(timer) };
}

/** Records every text the status line shows from now on. */
async function recordStatuses() {
  await lindra.session.execute(
    `const bar = document.querySelector(".status-bar");
     window.statusRecorder?.disconnect();
     window.seenStatuses = [];
     window.statusRecorder = new MutationObserver(() => window.seenStatuses.push(bar.textContent));
     window.statusRecorder.observe(bar, { childList: true, characterData: true, subtree: true });`,
  );
  return () => lindra.session.execute<string[]>("return window.seenStatuses");
}

async function buttonCentre(text: string) {
  return lindra.session.execute<{ x: number; y: number; disabled: boolean }>(
    `const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     const r = b.getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2, disabled: b.disabled };`,
    [text],
  );
}

/** Five scripts run in the page one after another: the median time to answer, and what each saw. */
async function askThePage() {
  const times: number[] = [];
  const seen: string[] = [];
  for (let i = 0; i < 5; i += 1) {
    const start = performance.now();
    seen.push(await workspacePage(lindra.session).status());
    times.push(performance.now() - start);
  }
  return { medianMs: times.sort((a, b) => a - b)[2], seen };
}

describe.runIf(standinAvailable() && hasDesktopTools)(
  "a printer that keeps the host waiting",
  () => {
    it.each([
      {
        button: "Test Connection",
        busy: (port: number) => `Testing 127.0.0.1:${port}...`,
        outcome:
          /^Connection failed: Could not connect to 127\.0\.0\.1:\d+: .* System: connection timed out$/,
      },
      {
        button: "Print Displayed",
        busy: (port: number) => `Sending to 127.0.0.1:${port}...`,
        outcome:
          /^Print failed: Could not connect to 127\.0\.0\.1:\d+: .* System: connection timed out$/,
      },
    ])("$button to a printer that never accepts", async ({ button, busy, outcome }) => {
      const printer = await startStandin("never-accept");
      try {
        const page = workspacePage(lindra.session);
        await page.usePrinter(printer.port);
        await expect.poll(page.pill).toBe(`127.0.0.1:${printer.port}`);
        const statuses = await recordStatuses();
        const [window] = await windowsTitled(lindra.display, "Lindra");
        const target = await buttonCentre(button);
        const attempts = watchAttempts(printer.port);
        try {
          await clickInWindow(lindra.display, window, target.x, target.y);
          // The host is at the printer now.
          await expect.poll(attempts.count, { timeout: 5000, interval: 10 }).toBe(1);
          // The page answers all the while the host waits: a frozen window would answer only
          // after the connection attempt had failed, with its outcome. How fast it answers is a
          // figure, not a verdict (this machine may be loaded).
          const answers = await askThePage();
          expect(answers.seen).toEqual(Array(5).fill(busy(printer.port)));
          console.log(`${button}: the page answered in ${answers.medianMs.toFixed(1)} ms (median)`);
          expect((await buttonCentre(button)).disabled).toBe(true);

          // A second click while the host waits: ignored, not queued behind the first.
          await clickInWindow(lindra.display, window, target.x, target.y);
          await expect.poll(page.status, { timeout: 20000, interval: 100 }).toMatch(outcome);
          await sleep(1500); // a queued second action would have started by now
          expect((await statuses()).filter((s) => s === busy(printer.port))).toHaveLength(1);
          expect(await page.status()).toMatch(outcome);
          expect(attempts.count()).toBe(1);
        } finally {
          attempts.stop();
        }
      } finally {
        await printer.stop();
      }
    });
  },
);
