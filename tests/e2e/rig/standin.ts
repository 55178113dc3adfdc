// The loopback printer stand-in CLI (tools/printer_standin): records every
// connection's bytes into a directory and reports them line by line.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { standinBinary } from "./lindra";
import { stopProcess, waitForLine } from "./processes";

export interface Standin {
  port: number;
  /** Connections that have ended so far, with their byte counts. */
  closed(): { index: number; bytes: number }[];
  /** Bytes received on connection k (from 1). */
  received(k: number): Buffer;
  stop(): Promise<void>;
}

export function standinAvailable(): boolean {
  return existsSync(standinBinary());
}

export async function startStandin(mode = "accept"): Promise<Standin> {
  // A missing binary would only surface as the child's "error" event, which ends the whole run
  // before any clean-up: say so here, where callers' clean-up still runs.
  if (!standinAvailable()) {
    throw new Error(
      `no printer stand-in at ${standinBinary()}: build it or set PRINTER_STANDIN_BIN`,
    );
  }
  const recordDir = mkdtempSync(join(tmpdir(), "lindra-standin-"));
  const child = spawn(
    standinBinary(),
    ["--record-dir", recordDir, "--host", "127.0.0.1", "--port", "0", "--mode", mode],
    {
      stdio: ["pipe", "pipe", "inherit"],
    },
  );
  let output = "";
  child.stdout!.on("data", (chunk: Buffer) => (output += chunk.toString("utf8")));
  const match = await waitForLine(child.stdout!, /^PORT (\d+)$/, 10000, "printer-standin");
  return {
    port: Number(match[1]),
    closed: () =>
      [...output.matchAll(/^CLOSED (\d+) (\d+)$/gm)].map((m) => ({
        index: Number(m[1]),
        bytes: Number(m[2]),
      })),
    received: (k) => readFileSync(join(recordDir, `conn-${k}.bin`)),
    stop: async () => {
      child.stdin!.end();
      await stopProcess(child);
      rmSync(recordDir, { recursive: true, force: true });
    },
  };
}
