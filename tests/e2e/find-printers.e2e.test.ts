// "Find Printers" in the real program on a printer network of its own (tests/netns/
// find-printers-window.sh makes it and runs this file inside it): the list shows exactly the QL
// printers with their rolls, a name that is markup shows as its characters and runs nothing, and
// "Use" points the program at a printer that then takes the next print; a host name typed into
// Printer IP (from the desk's hosts file here, from mDNS on a real network) reaches the printer too.
// Clicks go through the X server. Anywhere else (see onTestNetwork) it is skipped, and nothing is
// searched.
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { networkInterfaces } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { waitUntil } from "./rig/wait";
import {
  clickInWindow,
  hasDesktopTools,
  startWindowManager,
  windowsTitled,
  type WindowManager,
} from "./rig/x11";

const HOSTILE = "<img src=x onerror=alert(1)>";

/**
 * Only in the test network's desk namespace: its lindra-test mark is there, and the desk's address
 * 192.0.2.1 is the only one, loopback aside (this machine's own network may lie in 192.0.2.0/24).
 */
function onTestNetwork(): boolean {
  if (process.env.LINDRA_TEST_NETWORK !== "printers") return false;
  if (!existsSync("/sys/class/net/lindra-test")) return false;
  const addresses = Object.values(networkInterfaces())
    .flat()
    .filter((entry) => entry && entry.family === "IPv4" && !entry.internal);
  return addresses.length > 0 && addresses.every((entry) => entry!.address === "192.0.2.1");
}

const dnsSd = process.env.LINDRA_TEST_DNS_SD === "on";
const jobsDir = process.env.LINDRA_TEST_JOBS_DIR ?? "";

// Asked for (LINDRA_TEST_NETWORK set) anywhere but on the test network, it fails without searching.
describe.runIf(process.env.LINDRA_TEST_NETWORK !== undefined)(
  "Find Printers on a test network",
  () => {
    let lindra: RunningLindra;
    let manager: WindowManager;
    let window: string;

    const settingsFile = () => join(lindra.dirs.config, "com.varnel.ql820", "config.properties");
    const saved = () => (existsSync(settingsFile()) ? readFileSync(settingsFile(), "utf8") : "");

    /** Clicks, through the X server, the middle of the element the script finds. */
    async function clickAt(description: string, finder: string, ...args: unknown[]) {
      const at = await waitUntil(
        description,
        () =>
          lindra.session.execute<{ x: number; y: number } | null>(
            `const element = (() => { ${finder} })();
           if (!element || element.disabled) return null;
           element.scrollIntoView({ block: "center", inline: "center" });
           const r = element.getBoundingClientRect();
           return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
            args,
          ),
        (found) => found !== null,
      );
      await clickInWindow(lindra.display, window, at!.x, at!.y);
    }

    const clickButton = (text: string) =>
      clickAt(
        `button ${text}`,
        `return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);`,
        text,
      );

    // Each found printer's facts in the order shown, and its Use button.
    const rows = () =>
      lindra.session.execute<string[][]>(
        `const fields = [".found-name", ".found-model", ".found-address", ".found-roll", ".found-state",
                      ".found-by", ".found-head button, .found-in-use"];
       return [...document.querySelectorAll(".found-printer")]
         .map((row) => fields.map((field) => row.querySelector(field)?.textContent ?? ""));`,
        [],
      );

    beforeAll(async () => {
      if (!onTestNetwork()) throw new Error("this is not the test network's desk namespace");
      if (!hasDesktopTools) throw new Error("xdotool, openbox and xprop are needed");
      lindra = await startLindra();
      manager = await startWindowManager(lindra.display, lindra.dirs.home);
      await waitUntil(
        "Ready",
        workspacePage(lindra.session).status,
        (text) => text === "Ready",
        15000,
      );
      [window] = await windowsTitled(lindra.display, "Lindra");
    });

    afterAll(async () => {
      await manager?.stop();
      await lindra?.stop();
    });

    it("lists exactly the QL printers, with their rolls and how they were found", async () => {
      await clickButton("Find Printers");
      const found = await waitUntil("the search's rows", rows, (list) => list.length > 0, 15000);
      const expected = [
        [
          dnsSd ? "Brother QL-820NWB" : "BRW0080927AABB",
          "QL-820NWB",
          "192.0.2.10:9100",
          "62 mm continuous tape",
          "ready",
          dnsSd ? "found by DNS-SD and SNMP" : "found by SNMP",
          "Use",
        ],
        [
          "BRW0080927AA20",
          "QL-820NWB",
          "192.0.2.20:9100",
          "52 x 29 mm die-cut labels",
          "cover open",
          "found by SNMP",
          "Use",
        ],
      ];
      if (dnsSd) {
        expected.push([
          HOSTILE,
          "QL-810W",
          "192.0.2.30:9100",
          "roll not reported",
          "state not reported",
          "found by DNS-SD",
          "Use",
        ]);
      }
      expect(found).toEqual(expected);
      // For a look at the list: LINDRA_TEST_SCREENSHOT names the file.
      const screenshot = process.env.LINDRA_TEST_SCREENSHOT;
      if (screenshot) writeFileSync(screenshot, await lindra.session.screenshot());
      const footnote = await workspacePage(lindra.session).textOf(".finder-footnote");
      expect(footnote).toBe(
        dnsSd
          ? null
          : "DNS-SD could not search (no Avahi daemon is running); the SNMP search still ran.",
      );
    });

    it.runIf(dnsSd)("shows a name that is markup as its characters, and runs nothing", async () => {
      // An alert would stand in front of every later WebDriver command; the page answering at all,
      // with no image anywhere, shows that nothing ran.
      const page = await lindra.session.execute<{ images: number; name: string; children: number }>(
        `const cell = [...document.querySelectorAll(".found-name")].find((c) => c.textContent === arguments[0]);
       return { images: document.querySelectorAll("img").length, name: cell?.textContent ?? "",
                children: cell?.childElementCount ?? -1 };`,
        [HOSTILE],
      );
      expect(page).toEqual({ images: 0, name: HOSTILE, children: 0 });
    });

    it("takes the printer's host name, and Test Connection names the address it resolved to", async () => {
      const page = workspacePage(lindra.session);
      await page.fill("Printer IP", "BRW0080927AABB.local");
      await page.fill("Raw TCP port", "9100");
      await clickButton("Test Connection");
      await expect
        .poll(page.status, { timeout: 15000 })
        .toMatch(/^Connection OK: BRW0080927AABB\.local:9100 \(192\.0\.2\.10\)/);
    });

    it("Use points the program at the printer, saves it, and the next print reaches it", async () => {
      await clickAt(
        "Use of 192.0.2.10",
        `return [...document.querySelectorAll(".found-printers button")]
         .find((b) => b.getAttribute("aria-label")?.endsWith("(192.0.2.10)"));`,
      );
      const page = workspacePage(lindra.session);
      await expect.poll(() => page.fieldValue("Printer IP")).toBe("192.0.2.10");
      expect(await page.fieldValue("Raw TCP port")).toBe("9100");
      const text = await waitUntil("the saved address", saved, (t) =>
        /^printerIp=192\.0\.2\.10$/m.test(t),
      );
      expect(text).toMatch(/^printerPort=9100$/m);

      await clickButton("Print Displayed");
      await expect
        .poll(page.status, { timeout: 20000 })
        .toMatch(/^Print data sent to 192\.0\.2\.10:9100 \(\d+ bytes\)/);
      // The virtual QL-820NWB at 192.0.2.10 took the label (after the connection test's empty
      // connection); the others took nothing.
      const recorded = (printer: string) =>
        existsSync(join(jobsDir, printer)) ? readdirSync(join(jobsDir, printer)).sort() : [];
      expect(recorded("p10")).toEqual(["conn-1.bin", "conn-2.bin"]);
      const sent = Number(/\((\d+) bytes\)/.exec(await page.status())![1]);
      expect(statSync(join(jobsDir, "p10", "conn-2.bin")).size).toBe(sent);
      expect([...recorded("p20"), ...recorded("p30"), ...recorded("p40")]).toEqual([]);
    });
  },
);
