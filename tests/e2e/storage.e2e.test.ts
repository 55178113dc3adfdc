// The web view keeps its per-origin storage from run to run, in a fixed
// directory under the user's data directory; a settings record an older
// version kept there is moved into the settings file.
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";

import { makeRunDirectories, startLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { waitUntil } from "./rig/wait";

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

it("moves the record an older version kept in local storage into a new settings file", async () => {
  const dirs = makeRunDirectories();
  const settingsFile = join(dirs.config, "com.varnel.ql820", "config.properties");
  const record = { printerIp: "127.0.0.23", topText: { text: "FROM STORAGE" } };
  try {
    const first = await startLindra(dirs);
    try {
      await first.session.execute("localStorage.setItem('lindra-config-v1', arguments[0])", [
        JSON.stringify(record),
      ]);
      expect(await first.close()).toBe(0);
    } finally {
      await first.stop();
    }
    // The first run wrote its defaults; without a file the next run takes the stored record.
    rmSync(settingsFile, { force: true });

    const second = await startLindra(dirs);
    try {
      const page = workspacePage(second.session);
      await waitUntil(
        "status",
        page.status,
        (s) => s === "Moved settings from WebView localStorage to config.properties",
      );
      expect(await page.pill()).toBe("127.0.0.23:9100");
      const text = readFileSync(settingsFile, "utf8");
      expect(text).toContain("printerIp=127.0.0.23\n");
      expect(text).toContain("topText.text=FROM STORAGE\n");
    } finally {
      await second.stop();
    }
  } finally {
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
});
