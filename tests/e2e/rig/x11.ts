// Real input and window management on the test's X display: xdotool for mouse and keyboard,
// openbox as the window manager (closing, raising and focusing windows the way a desktop does).
import { execFile, spawn, spawnSync, type ChildProcess } from "node:child_process";

import { stopProcess } from "./processes";

export const hasDesktopTools = ["xdotool", "openbox", "xprop"].every(
  (tool) => spawnSync("sh", ["-c", `command -v ${tool}`]).status === 0,
);

/** Runs an X tool on `display`; gives its standard output, trimmed. */
export function xtool(display: string, tool: string, args: string[]): Promise<string> {
  return new Promise((resolve, reject) => {
    execFile(tool, args, { env: { ...process.env, DISPLAY: display } }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${tool} ${args.join(" ")}: ${stderr || error.message}`));
      else resolve(stdout.trim());
    });
  });
}

/** The visible top-level windows titled `title`, as X window ids. */
export async function windowsTitled(display: string, title: string): Promise<string[]> {
  const found = await xtool(display, "xdotool", [
    "search",
    "--onlyvisible",
    "--name",
    `^${title}$`,
  ]).catch(
    () => "", // xdotool search fails when nothing matches
  );
  return found.split("\n").filter((id) => id !== "");
}

/** The window that has the input focus, as the window manager sees it. */
export function activeWindow(display: string): Promise<string> {
  return xtool(display, "xdotool", ["getactivewindow"]).catch(() => "");
}

/** Moves the pointer to (x, y) inside the window's client area and clicks the left button. */
export async function clickInWindow(display: string, window: string, x: number, y: number) {
  await xtool(display, "xdotool", [
    "mousemove",
    "--window",
    window,
    String(Math.round(x)),
    String(Math.round(y)),
    "click",
    "1",
  ]);
}

export interface WindowManager {
  stop(): Promise<void>;
}

/** Starts openbox on `display` and waits until it manages the screen. */
export async function startWindowManager(display: string, home: string): Promise<WindowManager> {
  const child: ChildProcess = spawn("openbox", ["--sm-disable"], {
    env: { PATH: process.env.PATH, DISPLAY: display, HOME: home },
    stdio: "ignore",
  });
  const deadline = Date.now() + 15000;
  for (;;) {
    const check = await xtool(display, "xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"]).catch(
      () => "",
    );
    if (/window id/.test(check)) break;
    if (Date.now() > deadline) {
      await stopProcess(child);
      throw new Error("openbox did not start");
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  return { stop: () => stopProcess(child) };
}
