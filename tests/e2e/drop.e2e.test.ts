// A file dragged from a file manager (which offers only its address, as text/uri-list) and
// dropped on the Batch section of the real window loads as if it had been chosen.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { lindraBinary, startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage, type WorkspacePage } from "./rig/page";
import { stopProcess } from "./rig/processes";
import { waitUntil } from "./rig/wait";
import { hasDesktopTools, windowsTitled, xtool } from "./rig/x11";

const dragSource = join(process.env.LINDRA_BUILD_DIR ?? dirname(lindraBinary()), "drag-source");
const canDrag = hasDesktopTools && existsSync(dragSource);

describe.runIf(canDrag)("a file dropped from a file manager", () => {
  let lindra: RunningLindra;
  let page: WorkspacePage;
  const scratch = mkdtempSync(join(tmpdir(), "lindra-drop-"));

  beforeAll(async () => {
    lindra = await startLindra();
    page = workspacePage(lindra.session);
    await waitUntil("status", page.status, (s) => s === "Ready");
  });

  afterAll(async () => {
    await lindra?.stop();
    rmSync(scratch, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  });

  /** Drags `file` from a drag source at (1400, 100) onto the centre of `selector` in the page. */
  async function dragOnto(file: string, selector: string) {
    const display = lindra.display;
    const [window] = await windowsTitled(display, "Lindra");
    const geometry = await xtool(display, "xdotool", ["getwindowgeometry", "--shell", window]);
    const at = (name: string) => Number(new RegExp(`${name}=(-?\\d+)`).exec(geometry)![1]);
    const box = await lindra.session.execute<{ x: number; y: number }>(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
      [selector],
    );
    const source = spawn(dragSource, [pathToFileURL(file).href, "1400", "100"], {
      env: { ...process.env, DISPLAY: display },
      stdio: ["ignore", "pipe", "pipe"],
    });
    // What the drag source says ("ready", "begun", "accepted", "dropped"), kept from the start:
    // on a busy machine each step waits for the one before instead of for a fixed time.
    let said = "";
    source.stdout!.on("data", (chunk: Buffer) => (said += chunk.toString("utf8")));
    const sourceSaid = (line: string, timeoutMs = 20000) =>
      waitUntil(
        `drag source: ${line}`,
        () => said.split("\n"),
        (lines) => lines.includes(line),
        timeoutMs,
      );
    try {
      await sourceSaid("ready");
      const move = (x: number, y: number) =>
        xtool(display, "xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y))]);
      await move(1440, 130);
      await xtool(display, "xdotool", ["mousedown", "1"]);
      const target = { x: at("X") + box.x, y: at("Y") + box.y };
      for (let i = 1; i <= 20; i += 1) {
        await move(1440 + ((target.x - 1440) * i) / 20, 130 + ((target.y - 130) * i) / 20);
        await new Promise((resolve) => setTimeout(resolve, 30));
        if (i === 3) await sourceSaid("begun");
      }
      // A last small move so the program answers the drag's final position.
      await move(target.x + 1, target.y);
      await sourceSaid("accepted");
      await xtool(display, "xdotool", ["mouseup", "1"]);
      await sourceSaid("dropped");
    } finally {
      await stopProcess(source);
    }
  }

  it("on the Batch section fills the rows as if the file had been chosen", async () => {
    const file = join(scratch, "Stock list.csv");
    writeFileSync(file, "Screw M3, steel;1\nNut M3;2\nWasher;3\n");
    await page.click("Batch");
    await dragOnto(file, ".batch-section");
    const message = await waitUntil(
      "message",
      () => page.textOf(".batch-fill-message"),
      (m) => m !== null,
    );
    expect(message).toBe("Filled 3 rows from Stock list.csv.");
    expect(await page.fieldValue("Top text rows")).toBe("Screw M3, steel\nNut M3\nWasher");
    expect(await page.fieldValue("Bottom text rows")).toBe("1\n2\n3");
  });

  it("on a text field leaves the label's text as it was", async () => {
    const file = join(scratch, "parts.csv");
    writeFileSync(file, "a,1\n");
    await page.click("Top Text");
    const before = await page.fieldValue("Text");
    await dragOnto(file, ".editor-scroll .field:nth-of-type(2) input");
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await page.fieldValue("Text")).toBe(before);
    expect(await page.fieldValue("Prefix")).not.toContain("file:");
  });
});
