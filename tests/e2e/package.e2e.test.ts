// The Debian package (LINDRA_DEB, built by scripts/package.sh) as a user gets
// it: its control data, its desktop files checked by the freedesktop.org
// validators, and a whole install, start and removal in a fresh root that this
// test makes itself. The installed program starts from an unrelated working
// directory with a private HOME, the way a menu entry starts it.
import { execFileSync, spawn, spawnSync, type ChildProcess } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { repositoryRoot } from "./rig/lindra";
import { readRgbaPng } from "./rig/png";
import { stopProcess } from "./rig/processes";
import { waitUntil } from "./rig/wait";
import { startXvfb, type XServer } from "./rig/xvfb";

const deb = process.env.LINDRA_DEB;
const appId = "com.varnel.ql820";

// Dependencies a runtime package may have: shared libraries and the label font (the interface
// font is inside the program).
function isRuntimePackage(name: string): boolean {
  if (name === "fonts-liberation2") return true;
  return /^lib[a-z0-9.+-]+$/.test(name) && !/-(dev|dbg|doc|bin|utils|tools)$/.test(name);
}
const buildAndTestTools = [
  "build-essential",
  "cmake",
  "ninja-build",
  "pkg-config",
  "gcc",
  "g++",
  "clang",
  "nodejs",
  "npm",
  "xvfb",
  "xauth",
  "x11-utils",
  "webkit2gtk-driver",
  "chromium",
  "zbar-tools",
  "dpkg-dev",
  "desktop-file-utils",
  "appstream",
];

function controlField(field: string): string {
  return execFileSync("dpkg-deb", ["--field", deb!, field], { encoding: "utf8" }).trim();
}

function packageNames(relation: string): string[] {
  if (relation === "") return [];
  // "a (>= 1), b | c" -> a, b, c
  return relation.split(/[,|]/).map((entry) => entry.trim().split(/[\s(:]/)[0]);
}

function dpkg(root: string, ...args: string[]): string {
  // The fresh root holds no libraries: the installed program runs on this
  // machine's, so the dependencies are checked by the control data test.
  return execFileSync("dpkg", [`--root=${root}`, "--force-depends", "--force-not-root", ...args], {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "pipe"],
  });
}

function makeFreshRoot(): string {
  const root = mkdtempSync(join(tmpdir(), "lindra-root-"));
  for (const dir of ["info", "updates", "triggers"])
    mkdirSync(join(root, "var/lib/dpkg", dir), { recursive: true });
  execFileSync("touch", [join(root, "var/lib/dpkg/status"), join(root, "var/lib/dpkg/available")]);
  return root;
}

function desktopEntry(path: string): Record<string, string> {
  const entries: Record<string, string> = {};
  for (const line of readFileSync(path, "utf8").split("\n")) {
    const match = /^([A-Za-z]+)=(.*)$/.exec(line);
    if (match) entries[match[1]] = match[2];
  }
  return entries;
}

describe.runIf(deb)("Debian package", () => {
  it("is named lindra, carries the version, and depends on runtime packages only", () => {
    expect(controlField("Package")).toBe("lindra");
    expect(controlField("Version")).toBe("0.1.0");
    const depends = packageNames(controlField("Depends"));
    expect(depends).toEqual(
      expect.arrayContaining(["fonts-liberation2", "libgtk-3-0", "libwebkit2gtk-4.1-0"]),
    );
    const related = [...depends, ...packageNames(controlField("Pre-Depends"))];
    expect(related.filter((name) => !isRuntimePackage(name))).toEqual([]);
    // The one service recommended: the DNS-SD daemon "Find Printers" asks (it works without).
    const recommends = packageNames(controlField("Recommends"));
    expect(recommends.filter((name) => name !== "avahi-daemon" && !isRuntimePackage(name))).toEqual(
      [],
    );
    related.push(...recommends);
    expect(related.filter((name) => buildAndTestTools.includes(name))).toEqual([]);
  });
});

describe.runIf(deb)("installed package", () => {
  let root: string;
  let xserver: XServer | undefined;
  let lindra: ChildProcess | undefined;
  let home: string;
  let work: string;
  const settingsFile = () => join(home, ".config", appId, "config.properties");

  beforeAll(() => {
    root = makeFreshRoot();
    home = mkdtempSync(join(tmpdir(), "lindra-home-"));
    work = mkdtempSync(join(tmpdir(), "lindra-work-"));
    dpkg(root, "--install", deb!);
  });

  afterAll(async () => {
    if (lindra) await stopProcess(lindra);
    if (xserver) await xserver.stop();
    for (const dir of [root, home, work])
      if (dir) rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  });

  it("installs the program, its menu entry, icons, AppStream data and licences, and nothing else", () => {
    const files = dpkg(root, "--listfiles", "lindra")
      .split("\n")
      .filter((path) => path !== "" && statSync(join(root, path)).isFile());
    expect(files.sort()).toEqual(
      [
        "/usr/bin/lindra",
        "/usr/share/doc/lindra/THIRD-PARTY-NOTICES.txt",
        `/usr/share/applications/${appId}.desktop`,
        `/usr/share/metainfo/${appId}.metainfo.xml`,
        ...[48, 64, 128, 256].map((n) => `/usr/share/icons/hicolor/${n}x${n}/apps/${appId}.png`),
      ].sort(),
    );
    for (const n of [48, 64, 128, 256]) {
      const icon = readRgbaPng(join(root, `usr/share/icons/hicolor/${n}x${n}/apps/${appId}.png`));
      expect([icon.width, icon.height]).toEqual([n, n]);
    }
    // Every package the interface script carries, with its licence text.
    const notices = readFileSync(
      join(root, "usr/share/doc/lindra/THIRD-PARTY-NOTICES.txt"),
      "utf8",
    );
    const carried = JSON.parse(readFileSync(join(repositoryRoot, "ui/package.json"), "utf8")) as {
      dependencies: Record<string, string>;
    };
    for (const name of Object.keys(carried.dependencies))
      expect(notices).toContain(`======== ${name} `);
    expect(notices).toContain("SIL OPEN FONT LICENSE");
  });

  it("has a desktop file and AppStream data that pass their validators", () => {
    const desktop = join(root, `usr/share/applications/${appId}.desktop`);
    const validated = spawnSync("desktop-file-validate", [desktop], { encoding: "utf8" });
    expect(validated.stdout + validated.stderr).toBe("");
    expect(validated.status).toBe(0);
    expect(desktopEntry(desktop)).toMatchObject({
      Name: "Lindra",
      Exec: "lindra",
      Icon: appId,
      StartupWMClass: appId,
      Terminal: "false",
    });

    const metainfo = join(root, `usr/share/metainfo/${appId}.metainfo.xml`);
    const checked = spawnSync("appstreamcli", ["validate", "--no-net", "--pedantic", metainfo], {
      encoding: "utf8",
    });
    expect(checked.status, checked.stdout + checked.stderr).toBe(0);
    const xml = readFileSync(metainfo, "utf8");
    expect(xml).toContain(`<id>${appId}</id>`);
    expect(xml).toContain(`<launchable type="desktop-id">${appId}.desktop</launchable>`);
    expect(xml).toContain("<binary>lindra</binary>");
    expect(xml).toMatch(/<release version="0\.1\.0" date="\d{4}-\d{2}-\d{2}"\/>/);
  });

  it("opens its window with the menu entry's class and keeps settings in ~/.config", async () => {
    xserver = await startXvfb();
    const display = xserver.display;
    lindra = spawn(join(root, "usr/bin/lindra"), [], {
      cwd: work,
      stdio: ["ignore", "ignore", "pipe"],
      env: {
        PATH: "/usr/bin:/bin",
        DISPLAY: display,
        HOME: home,
        XDG_RUNTIME_DIR: home,
        LANG: "C.UTF-8",
        NO_AT_BRIDGE: "1",
        MESA_SHADER_CACHE_DISABLE: "true",
      },
    });
    let errors = "";
    lindra.stderr!.on("data", (chunk: Buffer) => (errors += chunk.toString("utf8")));
    const x = (tool: string, ...args: string[]) =>
      execFileSync(tool, args, {
        env: { ...process.env, DISPLAY: display },
        encoding: "utf8",
        maxBuffer: 64 * 1024 * 1024,
      });

    // xwininfo lists each window as: 0x... "title": ("instance" "class")
    const windowLine = await waitUntil(
      "the Lindra window",
      () =>
        x("xwininfo", "-root", "-tree")
          .split("\n")
          .find((line) => /^\s*0x[0-9a-f]+ "Lindra": \(/.test(line)),
      (line) => line !== undefined,
      30_000,
    );
    const id = windowLine!.trim().split(" ")[0];
    expect(x("xprop", "-id", id, "WM_CLASS")).toBe(`WM_CLASS(STRING) = "${appId}", "${appId}"\n`);
    expect(x("xprop", "-id", id, "_NET_WM_NAME")).toBe('_NET_WM_NAME(UTF8_STRING) = "Lindra"\n');

    // The menu's icon is the window's icon: _NET_WM_ICON holds width, height,
    // then one ARGB value a pixel.
    const property = x(
      "xprop",
      "-id",
      id,
      "-notype",
      "-len",
      "100000000",
      "-f",
      "_NET_WM_ICON",
      "32c",
      "_NET_WM_ICON",
    );
    const values = property
      .slice(property.indexOf("=") + 1)
      .split(",")
      .map(Number);
    const installed = readRgbaPng(join(root, `usr/share/icons/hicolor/256x256/apps/${appId}.png`));
    expect(values.slice(0, 2)).toEqual([256, 256]);
    const windowIcon = Buffer.alloc(256 * 256 * 4);
    for (let i = 0; i < 256 * 256; i++) {
      const argb = values[2 + i];
      windowIcon.writeUInt32BE(((argb << 8) | (argb >>> 24)) >>> 0, i * 4); // to RGBA
    }
    expect(windowIcon.equals(installed.rgba)).toBe(true);

    // The interface saves its settings shortly after its first load.
    const saved = await waitUntil(
      "the first settings file",
      () => (existsSync(settingsFile()) ? readFileSync(settingsFile(), "utf8") : undefined),
      (text) => text !== undefined,
      30_000,
    );
    expect(saved).toMatch(/^printerIp=/m);
    expect(readdirSync(work)).toEqual([]);
    expect(readdirSync(join(root, "usr/bin"))).toEqual(["lindra"]);
    expect(errors).not.toMatch(/error while running|could not open its window/);

    await stopProcess(lindra);
    lindra = undefined;
  });

  it("leaves the user's settings in place when removed", () => {
    expect(existsSync(settingsFile())).toBe(true);
    const before = readFileSync(settingsFile(), "utf8");
    dpkg(root, "--purge", "lindra");
    expect(existsSync(join(root, "usr/bin/lindra"))).toBe(false);
    expect(existsSync(join(root, "usr/share/applications", `${appId}.desktop`))).toBe(false);
    expect(readFileSync(settingsFile(), "utf8")).toBe(before);
  });
});
