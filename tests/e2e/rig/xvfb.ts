// A private X server for one test file, on a display number Xvfb picks itself.
import { spawn } from "node:child_process";
import { type Readable } from "node:stream";

import { stopProcess, waitForLine } from "./processes";

export interface XServer {
  display: string;
  stop(): Promise<void>;
}

/** `screen` is Xvfb's WIDTHxHEIGHTxDEPTH; a window at twice the scale needs a larger one. */
export async function startXvfb(screen = "1600x1000x24"): Promise<XServer> {
  // -displayfd: Xvfb chooses a free display and writes its number to fd 3.
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const failed = new Promise<never>((_, reject) => {
    child.once("error", (error) => reject(new Error(`could not start Xvfb: ${error.message}`)));
    child.once("exit", (code) => reject(new Error(`Xvfb exited early with status ${code}`)));
  });
  failed.catch(() => {}); // an exit after start-up is no error here
  const match = await Promise.race([
    waitForLine(child.stdio[3] as Readable, /^(\d+)$/, 15000, "Xvfb"),
    failed,
  ]);
  return { display: `:${match[1]}`, stop: () => stopProcess(child) };
}
