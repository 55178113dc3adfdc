// Starts the real lindra binary through WebKitWebDriver under a private Xvfb,
// with a private HOME, XDG_CONFIG_HOME and XDG_DATA_HOME and a working
// directory outside the repository, so that settings and web storage never
// touch the user's or the development tree's.
import { spawn, type ChildProcess } from "node:child_process";
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";

import { freeLoopbackPort, stopProcess } from "./processes";
import { waitUntil } from "./wait";
import { WebDriverSession, waitForDriver } from "./webdriver";
import { startXvfb, type XServer } from "./xvfb";

export const repositoryRoot = resolve(import.meta.dirname, "../../..");

/** The binary under test: LINDRA_BIN, or build/dev/lindra. */
export function lindraBinary(): string {
  return resolve(repositoryRoot, process.env.LINDRA_BIN ?? "build/dev/lindra");
}

export interface RunDirectories {
  root: string;
  bin: string; // holds the copy of lindra that runs
  home: string;
  config: string; // XDG_CONFIG_HOME
  data: string; // XDG_DATA_HOME
  work: string; // the program's working directory
}

export interface RunningLindra {
  session: WebDriverSession;
  dirs: RunDirectories;
  display: string;
  /** Deletes the session (which closes the window) and gives lindra's exit status. */
  close(): Promise<number | null>;
  /** Waits for lindra to end by itself (its window closed by the user) and gives its status. */
  exitStatus(timeoutMs: number): Promise<number | null>;
  /** What lindra wrote to its error stream so far. */
  errorOutput(): string;
  /** Stops everything this run started and removes its directories. */
  stop(): Promise<void>;
}

export function makeRunDirectories(): RunDirectories {
  const root = mkdtempSync(join(tmpdir(), "lindra-e2e-"));
  const dirs = {
    root,
    bin: join(root, "bin"),
    home: join(root, "home"),
    config: join(root, "config"),
    data: join(root, "data"),
    work: join(root, "work"),
  };
  for (const dir of [dirs.bin, dirs.home, dirs.config, dirs.data, dirs.work])
    mkdirSync(dir, { recursive: true });
  return dirs;
}

/** The environment lindra runs in: the run's own home, XDG directories and display. */
export function lindraEnvironment(dirs: RunDirectories, display: string): NodeJS.ProcessEnv {
  return {
    PATH: process.env.PATH ?? "/usr/bin:/bin",
    DISPLAY: display,
    HOME: dirs.home,
    XDG_CONFIG_HOME: dirs.config,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: join(dirs.home, ".cache"),
    XDG_RUNTIME_DIR: dirs.root,
    LANG: "C.UTF-8",
    NO_AT_BRIDGE: "1",
    // The web process would otherwise keep filling a shader cache in the run's directory
    // after the window has closed, racing the removal of that directory.
    MESA_SHADER_CACHE_DISABLE: "true",
    // A test network's own D-Bus, where its Avahi daemon answers "Find Printers".
    ...(process.env.DBUS_SYSTEM_BUS_ADDRESS
      ? { DBUS_SYSTEM_BUS_ADDRESS: process.env.DBUS_SYSTEM_BUS_ADDRESS }
      : {}),
  };
}

/**
 * lindra runs as a copy outside the repository: it looks for the development tree beside its own
 * executable, and a test run must not write settings into it. Gives the copy's path.
 */
export function installCopy(dirs: RunDirectories): string {
  const binary = join(dirs.bin, "lindra");
  if (!existsSync(binary)) copyFileSync(lindraBinary(), binary);
  return binary;
}

// WebKitWebDriver starts the binary named in the capabilities; a wrapper
// records lindra's exit status and error stream for the tests.
function writeWrapper(dirs: RunDirectories): string {
  const binary = installCopy(dirs);
  const wrapper = join(dirs.root, "lindra-wrapper.sh");
  writeFileSync(
    wrapper,
    `#!/bin/sh\n"${binary}" "$@" 2>>"${dirs.root}/lindra-stderr.log"\necho $? >"${dirs.root}/lindra-status"\n`,
  );
  chmodSync(wrapper, 0o755);
  return wrapper;
}

function readIfPresent(path: string): string {
  return existsSync(path) ? readFileSync(path, "utf8") : "";
}

export interface StartOptions {
  /** Added to lindra's environment, such as GDK_SCALE. */
  env?: Record<string, string>;
  /** The X screen, as Xvfb's WIDTHxHEIGHTxDEPTH. */
  screen?: string;
}

/**
 * Starts lindra. With `reuse`, the run uses those directories (a restart that must find the
 * settings of an earlier run) and leaves them in place when it stops; the caller removes them.
 * `extraArgs` go after "--automation" (test builds also take "--graphics=gpu|software").
 */
export async function startLindra(
  reuse?: RunDirectories,
  extraArgs: string[] = [],
  options: StartOptions = {},
): Promise<RunningLindra> {
  const binary = lindraBinary();
  if (!existsSync(binary)) {
    throw new Error(`no lindra binary at ${binary}: build it or set LINDRA_BIN`);
  }
  const dirs = reuse ?? makeRunDirectories();
  // An earlier run's exit status must not be taken for this run's.
  rmSync(join(dirs.root, "lindra-status"), { force: true });
  let xserver: XServer | undefined;
  let driver: ChildProcess | undefined;
  const cleanUp = async () => {
    if (driver) await stopProcess(driver);
    if (xserver) await xserver.stop();
    // The web process may still write its shader cache for a moment after the window closed.
    if (!reuse)
      rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  try {
    xserver = await startXvfb(options.screen);
    const port = await freeLoopbackPort();
    driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
      cwd: dirs.work,
      stdio: ["ignore", "ignore", "ignore"],
      env: { ...lindraEnvironment(dirs, xserver.display), ...options.env },
    });
    const driverUrl = `http://127.0.0.1:${port}`;
    await waitForDriver(driverUrl, 15000);
    const session = await WebDriverSession.create(driverUrl, {
      "webkitgtk:browserOptions": {
        binary: writeWrapper(dirs),
        args: ["--automation", ...extraArgs],
      },
    });
    let closed = false;
    const statusFile = join(dirs.root, "lindra-status");
    const exitStatus = async (timeoutMs: number) => {
      // The shell creates the file before it writes the status: wait for the whole line, or an
      // empty file would read as status 0.
      const line = await waitUntil(
        "lindra's exit status",
        () => readIfPresent(statusFile),
        (text) => text.endsWith("\n"),
        timeoutMs,
      ).catch(() => null);
      if (line === null) return null;
      closed = true; // the session went with the program
      return Number(line.trim());
    };
    const close = async () => {
      if (!closed) {
        closed = true;
        await session.delete();
      }
      return exitStatus(10000);
    };
    return {
      session,
      dirs,
      display: xserver.display,
      close,
      exitStatus,
      errorOutput: () => readIfPresent(join(dirs.root, "lindra-stderr.log")),
      stop: async () => {
        if (!closed) await close().catch(() => null);
        await cleanUp();
      },
    };
  } catch (error) {
    await cleanUp();
    throw error;
  }
}

/** Where the printer stand-in CLI sits: beside the lindra binary. */
export function standinBinary(): string {
  return process.env.PRINTER_STANDIN_BIN ?? join(dirname(lindraBinary()), "printer-standin");
}
