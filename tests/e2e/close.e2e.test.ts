// Closing the window right after an edit: the edit is saved first, and the program ends with
// status 0. Real keys and a real close, through the window manager.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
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

beforeAll(async () => {
  lindra = await startLindra();
});

afterAll(async () => {
  await manager?.stop();
  await lindra?.stop();
});

const settingsFile = () => join(lindra.dirs.config, "com.varnel.ql820", "config.properties");

it.runIf(hasDesktopTools)("saves an edit made just before the window closes", async () => {
  manager = await startWindowManager(lindra.display, lindra.dirs.home);
  const page = workspacePage(lindra.session);
  await expect.poll(page.status).toBe("Ready");
  // The save that follows the start-up load.
  await expect.poll(() => existsSync(settingsFile())).toBe(true);

  const [window] = await windowsTitled(lindra.display, "Lindra");
  const field = await lindra.session.execute<{ x: number; y: number }>(
    `const field = [...document.querySelectorAll(".field")]
       .find((f) => f.querySelector("span").textContent === "Printer IP");
     const r = field.querySelector("input").getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
  );
  await clickInWindow(lindra.display, window, field.x, field.y);
  // Typing and closing in one go (one xdotool run): the window closes well within the autosave
  // delay. Alt+F4 is the window manager's close, which asks the program to close its window.
  // (Key names, not `type`, which would take the close for text; xdotool reads "0" as a key code.)
  const keys = [..."127.9"].map((c) => (c === "." ? "period" : c));
  await xtool(lindra.display, "xdotool", [
    "key",
    "--clearmodifiers",
    "--delay",
    "1",
    "ctrl+a",
    ...keys,
    "alt+F4",
  ]);
  expect(await lindra.exitStatus(15000)).toBe(0);
  expect(readFileSync(settingsFile(), "utf8")).toMatch(/^printerIp=127\.9$/m);
});
