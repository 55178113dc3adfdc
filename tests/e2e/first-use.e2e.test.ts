// What a new user meets in the real program, with real keys and clicks through the X server and a
// window manager: stray letters in number fields, the text sections while a batch is loaded.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage, type WorkspacePage } from "./rig/page";
import { startStandin, standinAvailable } from "./rig/standin";
import { waitUntil } from "./rig/wait";
import {
  clickInWindow,
  hasDesktopTools,
  startWindowManager,
  windowsTitled,
  xtool,
  type WindowManager,
} from "./rig/x11";

let lindra: RunningLindra;
let manager: WindowManager | undefined;
let window: string;
let page: WorkspacePage;

const settingsFile = () => join(lindra.dirs.config, "com.varnel.ql820", "config.properties");
const saved = () => (existsSync(settingsFile()) ? readFileSync(settingsFile(), "utf8") : "");

const xdotool = (...args: string[]) => xtool(lindra.display, "xdotool", args);

/** Clicks the middle of the element that `script` returns. */
async function clickElement(script: string, ...args: unknown[]) {
  const r = await lindra.session.execute<{ x: number; y: number } | null>(
    `const e = (() => { ${script} })();
     if (!e) return null;
     const r = e.getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    args,
  );
  if (!r) throw new Error(`nothing to click for ${script}`);
  await clickInWindow(lindra.display, window, r.x, r.y);
}

const clickControl = (caption: string) =>
  clickElement(
    `const field = [...document.querySelectorAll(".field")]
       .find((f) => f.querySelector("span").textContent === arguments[0]);
     return field?.querySelector("input, textarea, select");`,
    caption,
  );

const clickButton = (text: string) =>
  clickElement(
    `return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);`,
    text,
  );

/** Selects the focused field's text and types `text` over it. */
async function typeOver(text: string) {
  await xdotool("key", "--clearmodifiers", "ctrl+a");
  await xdotool("type", "--delay", "40", text);
}

const noteUnder = (caption: string) =>
  lindra.session.execute<string | null>(
    `const field = [...document.querySelectorAll(".field")]
       .find((f) => f.querySelector("span").textContent === arguments[0]);
     return field?.querySelector(".field-note")?.textContent ?? null;`,
    [caption],
  );

/** Waits for the autosave to settle: the file stays the same for half a second. */
async function settledFile() {
  let last = saved();
  for (;;) {
    await new Promise((r) => setTimeout(r, 500));
    const now = saved();
    if (now === last) return now;
    last = now;
  }
}

describe.runIf(hasDesktopTools)("a new user's first edits", () => {
  beforeEach(async () => {
    lindra = await startLindra();
    manager = await startWindowManager(lindra.display, lindra.dirs.home);
    page = workspacePage(lindra.session);
    await expect.poll(page.status).toBe("Ready");
    await waitUntil("first save", saved, (t) => t.endsWith("\n"));
    [window] = await windowsTitled(lindra.display, "Lindra");
  });

  afterEach(async () => {
    await manager?.stop();
    manager = undefined;
    await lindra?.stop();
  });

  it("a stray letter or an unusable number changes no setting and is named at its field", async () => {
    await clickControl("Raw TCP port");
    await typeOver("x");
    await expect
      .poll(() => noteUnder("Raw TCP port"))
      .toBe("This is not a number. Still using 9100.");
    expect(await page.pill()).toMatch(/:9100$/);
    // 7000 passes on the way to 70000: the value from before the edit is what stays.
    await typeOver("70000");
    await expect
      .poll(() => noteUnder("Raw TCP port"))
      .toBe("A port is a whole number from 1 to 65535. Still using 9100.");
    expect(await page.pill()).toMatch(/:9100$/);
    expect(await settledFile()).toMatch(/^printerPort=9100$/m);

    await clickButton("Top Text");
    await clickControl("Size pt");
    await typeOver("y");
    await expect.poll(() => noteUnder("Size pt")).toBe("This is not a number. Still using 15.");
    expect(await settledFile()).toMatch(/^topText\.fontSizePt=15$/m);
  });

  it("the text sections say the batch row is shown, and clear the batch only when asked", async () => {
    await clickButton("Top Text");
    const note = () => page.textOf(".batch-override p");
    await expect
      .poll(note)
      .toBe("The preview shows batch row 1 of 2. The texts here apply when the batch is empty.");
    const dialogOpen = () =>
      lindra.session.execute<boolean>("return !!document.querySelector('dialog[open]')");
    await clickButton("Clear Batch");
    await expect.poll(dialogOpen).toBe(true);
    await xdotool("key", "Escape");
    await expect.poll(dialogOpen).toBe(false);
    expect(await note()).toMatch(/row 1 of 2/);
    await clickButton("Clear Batch");
    await expect.poll(dialogOpen).toBe(true);
    await clickElement(
      `return [...document.querySelectorAll("dialog[open] button")].find((b) => b.textContent === "Clear Batch");`,
    );
    await expect.poll(note).toBeNull();
    expect(await settledFile()).toMatch(/^batchTopRows=$/m);
    // The section's own text now shows in the preview.
    const before = (await page.previewDots()).dots;
    await clickControl("Text");
    await typeOver("NEW TEXT");
    await expect.poll(async () => (await page.previewDots()).dots !== before).toBe(true);
  });

  it("Edit Row opens the shown row in the Batch section", async () => {
    await clickButton("Bottom Text");
    await clickButton("Edit Row 1");
    await expect.poll(() => page.textOf(".topbar h1")).toBe("Batch");
    const selected = await lindra.session.execute<string>(
      "const a = document.activeElement; return a.value.slice(a.selectionStart, a.selectionEnd);",
    );
    expect(selected).toBe("1");
  });

  it.runIf(standinAvailable())(
    "a batch of 60 asks first; Esc and Cancel print nothing, Print prints all",
    async () => {
      const printer = await startStandin("accept");
      try {
        await page.usePrinter(printer.port);
        const rows = (prefix: string) =>
          Array.from({ length: 60 }, (_, i) => `${prefix}${i + 1}`).join("\n");
        await page.click("Batch");
        await page.fill("Top text rows", rows("Bin "));
        await page.fill("Bottom text rows", rows(""));
        const dialog = () =>
          lindra.session.execute<string | null>(
            "return document.querySelector('dialog[open]')?.textContent ?? null",
          );
        await clickButton("Print All Loaded");
        await expect.poll(dialog).toContain("This prints 60 labels: about 1.9 m of 62 mm tape.");
        await xdotool("key", "Escape");
        await expect.poll(dialog).toBeNull();
        await clickButton("Print All Loaded");
        await expect.poll(dialog).not.toBeNull();
        await clickButton("Cancel");
        await expect.poll(dialog).toBeNull();
        await new Promise((r) => setTimeout(r, 500));
        expect(printer.closed()).toHaveLength(0);
        await clickButton("Print All Loaded");
        await expect.poll(dialog).not.toBeNull();
        await clickElement(
          `return [...document.querySelectorAll("dialog[open] button")].find((b) => b.textContent === "Print 60 Labels");`,
        );
        await waitUntil(
          "batch",
          page.status,
          (s) => s === "Batch complete: sent 60 labels.",
          60000,
        );
        expect(printer.closed()).toHaveLength(60);
      } finally {
        await printer.stop();
      }
    },
  );
});

describe.runIf(hasDesktopTools && standinAvailable())("keyboard shortcuts", () => {
  beforeEach(async () => {
    lindra = await startLindra();
    manager = await startWindowManager(lindra.display, lindra.dirs.home);
    page = workspacePage(lindra.session);
    await expect.poll(page.status).toBe("Ready");
    await waitUntil("first save", saved, (t) => t.endsWith("\n"));
    [window] = await windowsTitled(lindra.display, "Lindra");
  });

  afterEach(async () => {
    await manager?.stop();
    manager = undefined;
    await lindra?.stop();
  });

  it("Ctrl+P prints the label on display, Ctrl+Shift+P the batch; the buttons name them", async () => {
    const printer = await startStandin("accept");
    try {
      await page.usePrinter(printer.port);
      await clickControl("Printer IP");
      await xdotool("key", "--clearmodifiers", "ctrl+p");
      await waitUntil("printed", page.status, (s) => s.startsWith("Print data sent to "));
      await waitUntil("one label", printer.closed, (c) => c.length === 1);
      await xdotool("key", "--clearmodifiers", "ctrl+shift+p");
      await waitUntil("batch", page.status, (s) => s === "Batch complete: sent 2 labels.");
      await waitUntil("three labels", printer.closed, (c) => c.length === 3);
      const hints = await lindra.session.execute<string[]>(
        `return [...document.querySelectorAll(".action-row button")].map((b) => b.title);`,
      );
      expect(hints).toEqual(["", "Print Displayed (Ctrl+P)", "Print All Loaded (Ctrl+Shift+P)"]);
    } finally {
      await printer.stop();
    }
  });

  it("Esc stops a running batch after the label in flight", async () => {
    const printer = await startStandin("slow-reader=20000");
    try {
      await page.usePrinter(printer.port);
      await page.click("Batch");
      await page.fill("Top text rows", "a\nb\nc\nd\ne");
      await page.fill("Bottom text rows", "1\n2\n3\n4\n5");
      await clickButton("Print All Loaded");
      await waitUntil("printing", page.status, (s) => s === "Printing 1 of 5...");
      await xdotool("key", "Escape");
      await waitUntil(
        "cancelled",
        page.status,
        (s) => s === "Batch cancelled after 1 of 5 labels.",
        30000,
      );
      expect(printer.closed()).toHaveLength(1);
    } finally {
      await printer.stop();
    }
  });

  it.each(["ctrl+q", "ctrl+w"])(
    "%s closes the window as its close button does, keeping every key typed before it",
    async (keys) => {
      await clickControl("Printer IP");
      const typed = `10.1.2.3-${keys}-abcdefghijklmnopqrstuvwxyz0123456789`;
      await xdotool("key", "--clearmodifiers", "ctrl+a");
      await xdotool("type", "--delay", "1", typed);
      await xdotool("key", "--clearmodifiers", keys);
      expect(await lindra.exitStatus(30000)).toBe(0);
      expect(saved()).toMatch(new RegExp(`^printerIp=${typed.replace(/[.+]/g, "\\$&")}$`, "m"));
    },
  );
});
