// One running copy per settings file: starting the program again for the same data directories
// brings the running window to the front and ends at once; other data directories run beside it.
import { spawn, type ChildProcess } from "node:child_process";
import { rmSync } from "node:fs";
import { afterAll, beforeAll, expect, it } from "vitest";

import {
  installCopy,
  lindraEnvironment,
  makeRunDirectories,
  startLindra,
  type RunDirectories,
  type RunningLindra,
} from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { stopProcess } from "./rig/processes";
import {
  activeWindow,
  hasDesktopTools,
  startWindowManager,
  windowsTitled,
  type WindowManager,
} from "./rig/x11";

let lindra: RunningLindra;
let manager: WindowManager | undefined;
const started: ChildProcess[] = [];
const otherDirs: RunDirectories[] = [];

beforeAll(async () => {
  lindra = await startLindra();
});

afterAll(async () => {
  for (const child of started) await stopProcess(child);
  for (const dirs of otherDirs)
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  await manager?.stop();
  await lindra?.stop();
});

/** Starts lindra by hand on the test's display, as a desktop would. */
function startCopy(dirs: RunDirectories) {
  const child = spawn(installCopy(dirs), [], {
    cwd: dirs.work,
    env: lindraEnvironment(dirs, lindra.display),
    stdio: "ignore",
  });
  started.push(child);
  const exited = new Promise<number | null>((resolve) =>
    child.once("exit", (code) => resolve(code)),
  );
  return { child, exited };
}

it.runIf(hasDesktopTools)("hands a second start over to the running window", async () => {
  manager = await startWindowManager(lindra.display, lindra.dirs.home);
  await expect.poll(workspacePage(lindra.session).status).toBe("Ready");
  const [first] = await windowsTitled(lindra.display, "Lindra");

  // Another user's data: a second window of its own, which takes the focus.
  const elsewhere = makeRunDirectories();
  otherDirs.push(elsewhere);
  const other = startCopy(elsewhere);
  await expect
    .poll(() => windowsTitled(lindra.display, "Lindra"), { timeout: 20000 })
    .toHaveLength(2);
  const second = (await windowsTitled(lindra.display, "Lindra")).find((w) => w !== first)!;
  await expect.poll(() => activeWindow(lindra.display), { timeout: 10000 }).toBe(second);

  // The same data again: it ends with status 0 and the first window comes to the front.
  const startedAt = Date.now();
  const again = startCopy(lindra.dirs);
  const timedOut = new Promise<string>((r) =>
    setTimeout(() => r("still running after 10 s"), 10000),
  );
  expect(await Promise.race([again.exited, timedOut])).toBe(0);
  console.log(`a second start handed over and ended in ${Date.now() - startedAt} ms`);
  await expect.poll(() => activeWindow(lindra.display), { timeout: 5000 }).toBe(first);
  expect(await windowsTitled(lindra.display, "Lindra")).toHaveLength(2);

  // Both running copies live on.
  expect(other.child.exitCode).toBeNull();
  expect(await workspacePage(lindra.session).status()).toBe("Ready");
});
