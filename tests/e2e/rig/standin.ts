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
  /** The UDP port of its SNMP agent (the virtual QL-820NWB's status). */
  snmpPort: number;
  /** Sets the virtual printer's state ("roll=50", "cover=open"; tools/printer_standin/virtual_ql.h). */
  set(setting: string): Promise<void>;
  /** The jobs taken so far, in order: whether each printed. */
  jobs(): { index: number; printed: boolean; why: string }[];
  /** SNMP datagrams its agent has received. */
  snmpRequests(): number;
  /** Connections that have ended so far, with their byte counts. */
  closed(): { index: number; bytes: number }[];
  /** Bytes received on connection k (from 1). */
  received(k: number): Buffer;
  stop(): Promise<void>;
}

export function standinAvailable(): boolean {
  return existsSync(standinBinary());
}

/** Starts the stand-in; `settings` set the virtual printer's state from the start. */
export async function startStandin(mode = "accept", settings: string[] = []): Promise<Standin> {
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
    [
      "--record-dir",
      recordDir,
      "--host",
      "127.0.0.1",
      "--port",
      "0",
      "--mode",
      mode,
      ...settings.flatMap((setting) => ["--ql", setting]),
    ],
    {
      stdio: ["pipe", "pipe", "inherit"],
    },
  );
  let output = "";
  child.stdout!.on("data", (chunk: Buffer) => (output += chunk.toString("utf8")));
  const match = await waitForLine(child.stdout!, /^PORT (\d+)$/, 10000, "printer-standin");
  const snmp = /^SNMP (\d+)$/m.exec(output);
  if (!snmp) throw new Error(`printer-standin named no SNMP port: ${output}`);
  return {
    port: Number(match[1]),
    snmpPort: Number(snmp[1]),
    set: async (setting) => {
      const answered = waitForLine(child.stdout!, /^(OK|ERROR) .*$/, 5000, "printer-standin");
      child.stdin!.write(`${setting}\n`);
      const line = await answered;
      if (line[1] !== "OK") throw new Error(`printer-standin refused ${setting}: ${line[0]}`);
    },
    jobs: () =>
      [...output.matchAll(/^JOB (\d+) (printed|not printed: (.*))$/gm)].map((m) => ({
        index: Number(m[1]),
        printed: m[2] === "printed",
        why: m[3] ?? "",
      })),
    snmpRequests: () => [...output.matchAll(/^SNMP REQUEST \d+$/gm)].length,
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
