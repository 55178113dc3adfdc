// What the program says was printed reached the printer: printers that close early, stall, refuse
// part of a batch or read slowly, a batch cancelled or cut short by the window closing, and saves
// that never wait behind the printer. The real program against loopback printer stand-ins.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { makeRunDirectories, startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage, type WorkspacePage } from "./rig/page";
import { startStandin, standinAvailable, type Standin } from "./rig/standin";
import { waitUntil } from "./rig/wait";
import {
  clickInWindow,
  hasDesktopTools,
  startWindowManager,
  windowsTitled,
  xtool,
} from "./rig/x11";

const LABEL_BYTES = 56243;
// A printer that takes one default label in about two seconds.
const SLOW_READER = `slow-reader=${Math.round(LABEL_BYTES / 2)}`;

const statusIs = (page: WorkspacePage, expected: string | RegExp, timeoutMs = 15000) =>
  waitUntil(
    "status",
    page.status,
    (s) => (typeof expected === "string" ? s === expected : expected.test(s)),
    timeoutMs,
  );

const rows = (count: number, prefix: string) =>
  Array.from({ length: count }, (_v, i) => `${prefix}${i + 1}`).join("\n");

/** Loads a batch of `count` labels into the Batch section. */
async function loadBatch(page: WorkspacePage, count: number) {
  await page.click("Batch");
  await page.fill("Top text rows", rows(count, "Item "));
  await page.fill("Bottom text rows", rows(count, "B"));
}

const hasButton = (lindra: RunningLindra, text: string) =>
  lindra.session.execute<boolean>(
    `return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === arguments[0]);`,
    [text],
  );

/** A real click on the button whose text is `text`. */
async function clickButton(lindra: RunningLindra, text: string) {
  const centre = await lindra.session.execute<{ x: number; y: number }>(
    `const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     const r = b.getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
    [text],
  );
  const [window] = await windowsTitled(lindra.display, "Lindra");
  await clickInWindow(lindra.display, window, centre.x, centre.y);
}

/** A real click at (x, y) in the window, once it has the keyboard focus. */
async function clickAndFocus(lindra: RunningLindra, x: number, y: number) {
  const [window] = await windowsTitled(lindra.display, "Lindra");
  await clickInWindow(lindra.display, window, x, y);
  await waitUntil(
    "the window's focus",
    () => xtool(lindra.display, "xdotool", ["getwindowfocus"]),
    (focused) => focused.trim() === window,
  );
}

/**
 * Alt+F4, the window manager's close, and lindra's exit status. Under load the window manager now
 * and then lets a key go by: pressed again, as a user would (a second close while the first is
 * under way changes nothing).
 */
async function closeWithAltF4(lindra: RunningLindra) {
  for (let press = 0; press < 3; press += 1) {
    await xtool(lindra.display, "xdotool", ["key", "--clearmodifiers", "alt+F4"]);
    const status = await lindra.exitStatus(press < 2 ? 6000 : 15000);
    if (status !== null || (await windowsTitled(lindra.display, "Lindra")).length === 0)
      return status ?? (await lindra.exitStatus(15000));
  }
  return null;
}

const settingsFileOf = (lindra: { dirs: { config: string } }) =>
  join(lindra.dirs.config, "com.varnel.ql820", "config.properties");

describe.runIf(standinAvailable() && hasDesktopTools)("printers that do not take the label", () => {
  let lindra: RunningLindra;
  beforeAll(async () => {
    lindra = await startLindra();
  });
  afterAll(async () => {
    await lindra?.stop();
  });

  it.each([
    {
      printer: "closes after 20000 bytes",
      mode: "close-early=20000",
      failure: (port: number) =>
        new RegExp(
          `^Print failed: Connected to 127\\.0\\.0\\.1:${port}, but failed while sending print data: ` +
            `the printer closed the connection after \\d+ of ${LABEL_BYTES} bytes$`,
        ),
    },
    {
      printer: "never reads",
      mode: "stop-reading",
      failure: (port: number) =>
        `Print failed: Connected to 127.0.0.1:${port}, but failed while sending print data: timed out`,
    },
  ])("Print Displayed to a printer that $printer fails", async ({ mode, failure }) => {
    const printer = await startStandin(mode);
    try {
      const page = workspacePage(lindra.session);
      await page.usePrinter(printer.port);
      await page.click("Print Displayed");
      // The status says what the host waits for while it does.
      if (mode === "stop-reading") await statusIs(page, `Sending to 127.0.0.1:${printer.port}...`);
      await statusIs(page, failure(printer.port), 20000);
    } finally {
      await printer.stop();
    }
  });

  it("a batch whose printer refuses from label 21 says where, and resumes without duplicates", async () => {
    const refusing = await startStandin("refuse-after=20");
    let again: Standin | undefined;
    try {
      const page = workspacePage(lindra.session);
      await page.usePrinter(refusing.port);
      await loadBatch(page, 50);
      await page.click("Print All Loaded");
      await statusIs(
        page,
        new RegExp(
          `^Batch print failed at label 21 of 50 \\(20 sent\\): Could not connect to 127\\.0\\.0\\.1:${refusing.port}: nothing answers .* System: Connection refused`,
        ),
        30000,
      );
      expect(refusing.closed()).toHaveLength(20);

      again = await startStandin("accept");
      await page.usePrinter(again.port);
      await page.click("Batch");
      await clickButton(lindra, "Resume from label 21");
      await statusIs(page, "Batch complete: sent labels 21 to 50.", 30000);
      const printer = again;
      await waitUntil(
        "30 labels",
        () => printer.closed().length,
        (n) => n === 30,
      );
      expect(printer.closed().every((c) => c.bytes === LABEL_BYTES)).toBe(true);
      expect(await hasButton(lindra, "Resume from label 21")).toBe(false);
    } finally {
      await refusing.stop();
      await again?.stop();
    }
  });

  it("Cancel Batch stops after the label in flight and offers the next one", async () => {
    const printer = await startStandin(SLOW_READER);
    try {
      const page = workspacePage(lindra.session);
      await page.usePrinter(printer.port);
      await loadBatch(page, 5);
      await page.click("Print All Loaded");
      await statusIs(page, "Printing 1 of 5...");
      await clickButton(lindra, "Cancel Batch");
      await statusIs(page, "Batch cancelled after 1 of 5 labels.", 20000);
      expect(printer.closed()).toEqual([{ index: 1, bytes: LABEL_BYTES }]);
      expect(await hasButton(lindra, "Resume from label 2")).toBe(true);
      expect(await hasButton(lindra, "Cancel Batch")).toBe(false);
    } finally {
      await printer.stop();
    }
  });
});

describe.runIf(standinAvailable() && hasDesktopTools)("closing the window", () => {
  const dirs = makeRunDirectories();
  afterAll(() =>
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }),
  );

  /** Starts lindra in this block's directories under a window manager, which Alt+F4 needs. */
  async function startManaged() {
    const lindra = await startLindra(dirs);
    const manager = await startWindowManager(lindra.display, lindra.dirs.home);
    return {
      lindra,
      stop: async () => {
        await manager.stop();
        await lindra.stop();
      },
    };
  }

  it("during a batch stops it, and the next start says where it stopped", async () => {
    const printer = await startStandin(SLOW_READER);
    try {
      const first = await startManaged();
      try {
        const page = workspacePage(first.lindra.session);
        await page.usePrinter(printer.port);
        await loadBatch(page, 5);
        await page.click("Print All Loaded");
        await statusIs(page, "Printing 2 of 5...", 20000);
        // The window takes the keys once clicked (on its status line), then Alt+F4 closes it.
        const bar = await first.lindra.session.execute<{ x: number; y: number }>(
          `const r = document.querySelector(".status-bar").getBoundingClientRect();
           return { x: r.left + 20, y: r.top + r.height / 2 };`,
        );
        await clickAndFocus(first.lindra, bar.x, bar.y);
        expect(await closeWithAltF4(first.lindra)).toBe(0);
      } finally {
        await first.stop();
      }
      // Label 2 was in flight: it may not have printed, so a resume prints it again.
      expect(readFileSync(settingsFileOf({ dirs }), "utf8")).toMatch(/^batchResumeLabel=2$/m);

      const second = await startManaged();
      try {
        const page = workspacePage(second.lindra.session);
        await statusIs(
          page,
          "Loaded settings from config.properties. The last batch stopped after 1 of 5 labels.",
        );
        await page.click("Batch");
        expect(await hasButton(second.lindra, "Resume from label 2")).toBe(true);
      } finally {
        await second.stop();
      }
    } finally {
      await printer.stop();
    }
  });

  it("while a print waits on a stalled printer still saves the last edit", async () => {
    const printer = await startStandin("stop-reading");
    try {
      const run = await startManaged();
      try {
        const { lindra } = run;
        const page = workspacePage(lindra.session);
        await page.usePrinter(printer.port);
        await page.click("Top Text");
        await page.click("Print Displayed");
        await statusIs(page, `Sending to 127.0.0.1:${printer.port}...`);
        // A real edit while the host waits on the printer, then the window closed at once.
        const field = await lindra.session.execute<{ x: number; y: number }>(
          `const field = [...document.querySelectorAll(".field")]
             .find((f) => f.querySelector("span").textContent === "Text");
           const r = field.querySelector("input, textarea").getBoundingClientRect();
           return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
        );
        await clickAndFocus(lindra, field.x, field.y);
        await xtool(lindra.display, "xdotool", [
          "key",
          "--clearmodifiers",
          "--delay",
          "1",
          "ctrl+a",
          ..."SAVED".split(""),
          "alt+F4",
        ]);
        expect(await lindra.exitStatus(15000)).toBe(0);
        expect(readFileSync(settingsFileOf(lindra), "utf8")).toMatch(/^topText\.text=SAVED$/m);
      } finally {
        await run.stop();
      }
    } finally {
      await printer.stop();
    }
  });
});

describe.runIf(standinAvailable())("a FIFO in place of config.properties", () => {
  it("is refused at once, and the printer commands go on working", async () => {
    const dirs = makeRunDirectories();
    const settingsFile = join(dirs.config, "com.varnel.ql820", "config.properties");
    mkdirSync(dirname(settingsFile), { recursive: true });
    execFileSync("mkfifo", [settingsFile]);
    const printer = await startStandin("accept");
    const lindra = await startLindra(dirs);
    try {
      const page = workspacePage(lindra.session);
      await statusIs(
        page,
        `Could not load config.properties: Could not read ${settingsFile}: not a regular file`,
      );
      await page.usePrinter(printer.port, printer.snmpPort);
      // Each edit's autosave fails too, and its status may come after the printer's answer.
      await page.recordStatuses();
      const shown = (text: string) =>
        waitUntil(`status ${text}`, page.statusesSeen, (seen) => seen.includes(text), 15000);
      await page.click("Test Connection");
      await shown(
        `Connection OK: 127.0.0.1:${printer.port}. QL-820NWB, 62 mm continuous tape: ready.`,
      );
      await page.click("Print Displayed");
      await shown(`Print data sent to 127.0.0.1:${printer.port} (${LABEL_BYTES} bytes)`);
      await waitUntil(
        "the printer took the label",
        async () => printer.closed(),
        (closed) => closed.some((c) => c.bytes === LABEL_BYTES),
      );
      expect(existsSync(settingsFile)).toBe(true);
    } finally {
      await lindra.stop();
      await printer.stop();
      rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    }
  });
});
