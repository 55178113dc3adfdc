// Settings with megabytes of batch rows, and a paste of far more rows than a batch holds: the
// page shows the user's own label as soon as it has the file, every key typed lands and is saved
// with the rows intact, and a pasted batch keeps its first 1,000 rows and says so. Real keys and
// a real paste through the X server.
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";

import { DEFAULT_PRINTER_IP } from "../../ui/src/settings/defaults";
import { makeRunDirectories, startLindra, type RunningLindra } from "./rig/lindra";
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

const hasClipboardTool =
  hasDesktopTools && spawnSync("sh", ["-c", "command -v xclip"]).status === 0;

let lindra: RunningLindra | undefined;
let manager: WindowManager | undefined;
let rootToRemove: string | undefined;

afterEach(async () => {
  await manager?.stop();
  manager = undefined;
  await lindra?.stop();
  lindra = undefined;
  if (rootToRemove) rmSync(rootToRemove, { recursive: true, force: true, maxRetries: 10 });
  rootToRemove = undefined;
});

const rowsOf = (count: number, name: string) =>
  Array.from({ length: count }, (_, i) => `${name} ${i + 1}`).join("\n");
const escaped = (text: string) => text.replace(/\n/g, "\\n");

async function clickControl(running: RunningLindra, window: string, caption: string) {
  const at = await running.session.execute<{ x: number; y: number }>(
    `const field = [...document.querySelectorAll(".field")]
       .find((f) => f.querySelector("span").textContent === arguments[0]);
     const r = field.querySelector("input, textarea").getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + Math.min(r.height / 2, 20)) };`,
    [caption],
  );
  await clickInWindow(running.display, window, at.x, at.y);
}

describe.runIf(hasDesktopTools)("megabytes of batch rows", () => {
  it("show the user's label, never the defaults, and every key typed is saved with them", async () => {
    const dirs = makeRunDirectories();
    rootToRemove = dirs.root;
    // About 15 MB: 450,000 rows in each column.
    const tops = rowsOf(450_000, "top row label");
    const bottoms = rowsOf(450_000, "bottom label");
    const file = join(dirs.config, "com.varnel.ql820", "config.properties");
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(
      file,
      `printerIp=127.0.0.77\nbatchTopRows=${escaped(tops)}\nbatchBottomRows=${escaped(bottoms)}\n`,
    );
    expect(readFileSync(file).length).toBeGreaterThan(15_000_000);

    lindra = await startLindra(dirs);
    const page = workspacePage(lindra.session);
    // Everything the connection pill shows from the first moment the page can be asked.
    const seen = new Set<string>();
    await waitUntil(
      "the user's printer address",
      async () => {
        const pill = await page.pill();
        seen.add(pill);
        return pill;
      },
      (pill) => pill === "127.0.0.77:9100",
      60000,
    );
    expect([...seen].filter((pill) => pill.startsWith(DEFAULT_PRINTER_IP))).toEqual([]);

    manager = await startWindowManager(lindra.display, lindra.dirs.home);
    const [window] = await windowsTitled(lindra.display, "Lindra");
    await clickControl(lindra, window, "Printer IP");
    await xtool(lindra.display, "xdotool", ["key", "--clearmodifiers", "End"]);
    await xtool(lindra.display, "xdotool", ["type", "--delay", "5", "1-NEXT-KEYS"]);
    await xtool(lindra.display, "xdotool", ["key", "alt+F4"]);
    expect(await lindra.exitStatus(60000)).toBe(0);
    const saved = readFileSync(file, "utf8");
    expect(saved).toMatch(/^printerIp=127\.0\.0\.771-NEXT-KEYS$/m);
    expect(saved).toContain(`\nbatchTopRows=${escaped(tops)}\n`);
    expect(saved).toContain(`\nbatchBottomRows=${escaped(bottoms)}\n`);
  });
});

describe.runIf(hasClipboardTool)("a pasted batch", () => {
  it("keeps its first 1,000 rows and says so", async () => {
    lindra = await startLindra();
    const running = lindra;
    const page = workspacePage(running.session);
    await expect.poll(page.status).toBe("Ready");
    manager = await startWindowManager(running.display, running.dirs.home);
    const [window] = await windowsTitled(running.display, "Lindra");
    await page.click("Batch");

    // The clipboard holds 100,000 rows; xclip serves it until it is stopped.
    const rows = rowsOf(100_000, "pasted");
    const clipboard = spawn("xclip", ["-selection", "clipboard"], {
      env: { ...process.env, DISPLAY: running.display },
      stdio: ["pipe", "ignore", "ignore"],
    });
    clipboard.stdin.end(rows);
    await new Promise((resolve) => setTimeout(resolve, 300));

    await clickControl(running, window, "Top text rows");
    await xtool(running.display, "xdotool", ["key", "--clearmodifiers", "ctrl+a", "ctrl+v"]);
    const message = await waitUntil(
      "the message",
      () =>
        running.session.execute<string>(
          "return document.querySelector('.batch-section p[role=status]')?.textContent ?? ''",
        ),
      (text) => text !== "",
      30000,
    );
    clipboard.kill();
    expect(message).toBe(
      "Top text rows had 100000 rows; a batch holds at most 1000, so the first 1000 were kept.",
    );
    const kept = rows.split("\n").slice(0, 1000).join("\n");
    const settingsFile = join(running.dirs.config, "com.varnel.ql820", "config.properties");
    const saved = await waitUntil(
      "the saved rows",
      () => readFileSync(settingsFile, "utf8"),
      (text) => text.includes("pasted 1\\n"),
    );
    expect(saved).toContain(`\nbatchTopRows=${escaped(kept)}\n`);
    expect(
      await running.session.execute<string>(
        "return document.querySelector('.batch-counter').textContent",
      ),
    ).toBe("Batch: 1 / 1000");
  });
});
