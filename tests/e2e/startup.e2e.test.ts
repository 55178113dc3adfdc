// Start-up failures end the process with a one-line message and a non-zero status.
import { spawnSync } from "node:child_process";
import { rmSync } from "node:fs";
import { describe, expect, it } from "vitest";

import { lindraBinary, makeRunDirectories } from "./rig/lindra";

describe("start-up", () => {
  it("reports a display it cannot open on stderr and exits non-zero", () => {
    const dirs = makeRunDirectories();
    try {
      const result = spawnSync(lindraBinary(), [], {
        cwd: dirs.work,
        encoding: "utf8",
        timeout: 20_000,
        env: {
          PATH: process.env.PATH ?? "/usr/bin:/bin",
          HOME: dirs.home,
          XDG_CONFIG_HOME: dirs.config,
          XDG_DATA_HOME: dirs.data,
          DISPLAY: ":65000", // nothing listens there
        },
      });
      expect(result.status).not.toBe(0);
      expect(result.status).not.toBeNull();
      expect(result.stderr).toMatch(/^error while running Lindra: .+\n$/);
    } finally {
      rmSync(dirs.root, { recursive: true, force: true });
    }
  });
});
