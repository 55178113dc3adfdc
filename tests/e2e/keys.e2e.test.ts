// Real keys typed faster than the page takes them in: none is lost when a click moves to another
// field or when the window closes, however long the page needs to catch up. Keys, clicks and the
// close go through the X server (xdotool) and the window manager, as a user's do.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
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

const settingsFile = () => join(lindra.dirs.config, "com.varnel.ql820", "config.properties");
const saved = () => (existsSync(settingsFile()) ? readFileSync(settingsFile(), "utf8") : "");

/** The middle of the control under a caption, in the window's client area. */
async function controlCentre(caption: string) {
  return lindra.session.execute<{ x: number; y: number }>(
    `const field = [...document.querySelectorAll(".field")]
       .find((f) => f.querySelector("span").textContent === arguments[0]);
     const r = field.querySelector("input, textarea").getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    [caption],
  );
}

/** Runs xdotool on the test's display. */
const xdotool = (...args: string[]) => xtool(lindra.display, "xdotool", args);

/** Clicks the middle of the control under a caption. */
async function clickControl(caption: string) {
  const at = await controlCentre(caption);
  await xdotool("mousemove", "--window", window, String(at.x), String(at.y), "click", "1");
}

/** Selects the focused field's text and types `text` over it, `delayMs` a key. */
async function typeOver(text: string, delayMs: number) {
  await xdotool("key", "--clearmodifiers", "ctrl+a");
  await xdotool("type", "--delay", String(delayMs), text);
}

describe.runIf(hasDesktopTools)("keys typed ahead of the page", () => {
  beforeEach(async () => {
    lindra = await startLindra();
    manager = await startWindowManager(lindra.display, lindra.dirs.home);
    const page = workspacePage(lindra.session);
    await expect.poll(page.status).toBe("Ready");
    // The save that follows the start-up load.
    await waitUntil(
      "first save",
      () => existsSync(settingsFile()),
      (found) => found,
    );
    [window] = await windowsTitled(lindra.display, "Lindra");
    const at = await controlCentre("Printer IP");
    await clickInWindow(lindra.display, window, at.x, at.y);
  });

  afterEach(async () => {
    await manager?.stop();
    manager = undefined;
    await lindra?.stop();
  });

  it("land in the field they were typed into when a click moves to the next field at once", async () => {
    // Each step follows the one before within milliseconds, far faster than the page draws a
    // frame for each key.
    await typeOver("192.168.7.42", 5);
    await clickControl("Raw TCP port");
    await typeOver("9188", 5);
    await clickControl("Label width");
    await typeOver("82.55", 5); // mm: 3.25 in
    const text = await waitUntil("saved edits", saved, (t) => /^designWidthInches=3\.25$/m.test(t));
    expect(text).toMatch(/^printerIp=192\.168\.7\.42$/m);
    expect(text).toMatch(/^printerPort=9188$/m);
    expect(await workspacePage(lindra.session).pill()).toBe("192.168.7.42:9188");
  });

  it("are all saved when the window is closed right after them", async () => {
    const typed = "10.20.30.40-LAST-EDIT-7-abcdefghijklmnopqrstuvwxyz-0123456789";
    // Alt+F4 is the window manager's close, which asks the program to close its window while
    // most of the keys still wait for the page.
    await typeOver(typed, 1);
    await xdotool("key", "alt+F4");
    expect(await lindra.exitStatus(30000)).toBe(0);
    expect(saved()).toMatch(new RegExp(`^printerIp=${typed.replace(/[.]/g, "\\.")}$`, "m"));
  });

  it("do not keep a window open whose page has stopped answering", async () => {
    // The page's script thread stays busy for a minute from the next task on.
    await lindra.session.execute(
      "setTimeout(() => { const end = Date.now() + 60000; while (Date.now() < end); }, 50);",
    );
    await new Promise((resolve) => setTimeout(resolve, 300));
    const closedAt = Date.now();
    await xdotool("type", "--delay", "1", "lost");
    await xdotool("key", "alt+F4");
    expect(await lindra.exitStatus(30000)).toBe(0);
    const closeMs = Date.now() - closedAt;
    console.log(`a hung page's window closed after ${closeMs} ms`);
    expect(closeMs).toBeLessThan(20000);
  });
});
