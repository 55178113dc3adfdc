// Child processes the rig starts, with helpers to read their first lines and
// to stop them by their own process id.
import { type ChildProcess } from "node:child_process";
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { createServer } from "node:net";
import { type Readable } from "node:stream";

/** Resolves with the first line of stream that matches pattern. */
export function waitForLine(
  stream: Readable,
  pattern: RegExp,
  timeoutMs: number,
  what: string,
): Promise<RegExpMatchArray> {
  return new Promise((resolve, reject) => {
    let buffered = "";
    const timer = setTimeout(() => {
      stream.off("data", onData);
      reject(new Error(`${what}: no line matching ${pattern} within ${timeoutMs} ms`));
    }, timeoutMs);
    function onData(chunk: Buffer) {
      buffered += chunk.toString("utf8");
      for (const line of buffered.split("\n")) {
        const match = line.match(pattern);
        if (match) {
          clearTimeout(timer);
          stream.off("data", onData);
          resolve(match);
          return;
        }
      }
    }
    stream.on("data", onData);
  });
}

/** Sends SIGTERM and waits for the exit; SIGKILL after graceMs. */
export async function stopProcess(child: ChildProcess, graceMs = 3000): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), graceMs);
  await exited;
  clearTimeout(timer);
}

/** A TCP port on loopback that was free a moment ago. */
export function freeLoopbackPort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

/** Start time (ms since the epoch, 10 ms resolution) of the running process of `binary`. */
export function processStartedAt(binary: string): number {
  const bootSeconds = Number(readFileSync("/proc/stat", "utf8").match(/^btime (\d+)$/m)![1]);
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== binary) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      return bootSeconds * 1000 + Number(fields[19]) * 10; // field 22: ticks of 1/100 s since boot
    } catch {
      // a process that ended or is not ours
    }
  }
  throw new Error(`no running process of ${binary}`);
}
