// Child processes the rig starts, with helpers to read their first lines and
// to stop them by their own process id.
import { type ChildProcess } from "node:child_process";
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
