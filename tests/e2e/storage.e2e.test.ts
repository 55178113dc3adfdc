// The web view keeps its per-origin storage from run to run, in a fixed
// directory under the user's data directory.
import { existsSync, rmSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";

import { makeRunDirectories, startLindra } from "./rig/lindra";

it("finds local storage written by an earlier run", async () => {
  const dirs = makeRunDirectories();
  try {
    const first = await startLindra(dirs);
    try {
      await first.session.execute("localStorage.setItem('lindra-e2e-probe', 'kept')");
      expect(await first.close()).toBe(0);
    } finally {
      await first.stop();
    }
    expect(existsSync(join(dirs.data, "com.varnel.ql820"))).toBe(true);

    const second = await startLindra(dirs);
    try {
      expect(await second.session.execute("return localStorage.getItem('lindra-e2e-probe')")).toBe(
        "kept",
      );
    } finally {
      await second.stop();
    }
  } finally {
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
});
